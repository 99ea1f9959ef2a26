#pragma once
namespace eng {

/// The size of the screen (the window's drawable) in pixels, and its DPI. Set by the platform layer;
/// headless runs keep the default portrait 540 x 960.
class Screen {
public:
    static int Width() { return s_width; }
    static int Height() { return s_height; }
    static float Dpi() { return s_dpi; }
    static void Set(int width, int height, float dpi) {
        s_width = width;
        s_height = height;
        s_dpi = dpi;
    }

private:
    static inline int s_width = 540;
    static inline int s_height = 960;
    static inline float s_dpi = 160.0f;
};

}  // namespace eng
