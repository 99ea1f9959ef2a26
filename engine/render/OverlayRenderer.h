#pragma once
namespace eng {

/// Something drawn after the 3D pass straight into the back buffer (the UI canvases, debug overlays).
/// The render system calls every registered overlay in ascending Order() once per rendered frame.
class OverlayRenderer {
public:
    virtual ~OverlayRenderer() = default;
    /// Draw into the current GL framebuffer of widthPx x heightPx pixels.
    virtual void RenderOverlay(int widthPx, int heightPx) = 0;
    virtual int OverlayOrder() const { return 0; }
};

}  // namespace eng
