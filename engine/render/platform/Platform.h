#pragma once
// The window, its GL ES 3 context and the OS event pump, behind one interface so that a browser back
// end (html5 events + WebGL2) can stand next to the SDL one.
#include <functional>
#include <memory>
#include <string>

#include "engine/input/InputEvent.h"

namespace eng {

struct PlatformConfig {
    std::string title = "ZD";
    int width = 540;   ///< window size in points (portrait by default)
    int height = 960;
    bool offscreen = false;  ///< no display: SDL's offscreen driver on EGL
    bool resizable = true;
    bool highDpi = true;
    bool fullscreen = false;
    int swapInterval = 1;  ///< 0 off, 1 every vertical blank
};

/// What the platform reports besides input. Unset callbacks are skipped.
struct PlatformCallbacks {
    std::function<void(const InputEvent&)> input;
    std::function<void()> quit;
    std::function<void(bool paused)> pause;            ///< focus lost / minimised, and back
    std::function<void(int widthPx, int heightPx)> resize;  ///< drawable size changed
};

class Platform {
public:
    virtual ~Platform() = default;

    /// Opens the window and makes a GL ES 3.0 context current; false with `error` set on failure.
    virtual bool Open(const PlatformConfig& config, std::string& error) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    /// Delivers every pending OS event through the callbacks.
    virtual void PumpEvents() = 0;
    virtual void SwapBuffers() = 0;
    /// Asked once before a frame is drawn: false when this back end shows fewer frames than the game
    /// runs (a browser stepping a fixed-step run flat out) and leaves this one undrawn. The game steps
    /// the same either way.
    virtual bool DrawsThisFrame() { return true; }
    /// True where shader programs compile away from the caller (a browser's GPU process): the
    /// renderer then starts its programs when it starts and asks whether they built only when it
    /// first draws, so the start-up's other work runs while they compile.
    virtual bool CompilesShadersAside() const { return false; }

    /// Size of the default framebuffer in pixels.
    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
    virtual float Dpi() const = 0;
    /// Display refresh rate in Hz; 60 when unknown.
    virtual int RefreshRate() const = 0;
    virtual bool IsOffscreen() const = 0;

    virtual void SetFullscreen(bool fullscreen) = 0;
    virtual bool Fullscreen() const = 0;
    /// 0 disables vSync, 1 waits for every vertical blank; false when the driver refuses.
    virtual bool SetSwapInterval(int interval) = 0;
    /// Seconds since an arbitrary start; wall clock, for frame pacing only.
    virtual double WallSeconds() const = 0;
    virtual void SleepSeconds(double seconds) = 0;

    /// The system clipboard and link opening; false where this back end has none.
    virtual bool SetClipboardText(const std::string& text) { (void)text; return false; }
    virtual bool OpenURL(const std::string& url) { (void)url; return false; }

    void SetCallbacks(PlatformCallbacks callbacks) { m_callbacks = std::move(callbacks); }

    /// The back end of this build (SDL2 on the desktop).
    static std::unique_ptr<Platform> CreateDefault();

protected:
    PlatformCallbacks m_callbacks;
};

}  // namespace eng
