#pragma once
// The render phase of the frame: owns the platform window and GL context (none in headless runs),
// draws every camera, then the overlays (UI canvases) in ascending order, takes screenshots and
// presents. Particles are simulated here after LateUpdate in every run mode.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawItem.h"
#include "engine/render/Image.h"
#include "engine/render/RenderPipeline.h"
#include "engine/runtime/EngineSystem.h"

namespace eng {

struct EngineConfig;
class Camera;
class OverlayRenderer;
class Platform;

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(const EngineConfig& config);
    ~RenderSystem() override;
    const char* SystemName() const override { return "Render"; }

    /// Declares --screenshot PATH, --at-frame N and --window WxH; call before the command line is parsed.
    static void DefineFlags();
    /// Reads "WxH" (each 16..8192); false when the text is not of that form.
    static bool ParseWindowSize(const std::string& text, int& width, int& height);

    /// True when frames are drawn (a window or offscreen context is up); false headless or on failure.
    bool IsRendering() const;
    /// Why the window or context could not be made, or empty.
    const std::string& StartError() const { return m_startError; }
    /// Null in headless runs.
    Platform* GetPlatform() const { return m_platform.get(); }

    /// Overlays draw after the 3D pass in ascending OverlayOrder(); the caller keeps ownership and
    /// must unregister before destroying one.
    void RegisterOverlay(OverlayRenderer* overlay);
    void UnregisterOverlay(OverlayRenderer* overlay);

    /// Writes the next rendered frame (overlays included) to a PNG at `path`.
    void RequestScreenshot(const std::string& path);
    /// Writes a PNG of frame `frameIndex` (0 is the first frame of the run).
    void ScheduleScreenshot(const std::string& path, int64_t frameIndex);
    /// Hands the pixels of the next rendered frame to `done` (rows bottom-up).
    void RequestCapture(std::function<void(const Image&)> done);
    /// Screenshots that could not be written so far.
    int FailedScreenshots() const { return m_failedShots; }
    /// Screenshots asked for whose frame has not come yet.
    int PendingScreenshots() const { return static_cast<int>(m_shots.size()); }

    /// Statistics of the last rendered frame.
    const PipelineStats& LastFrameStats() const { return m_lastStats; }
    int MaxDrawCalls() const { return m_maxDrawCalls; }

    /// Culls the scene for `camera` and fills `out` (what Render does per camera, without GL).
    static void BuildCameraFrame(const Camera& camera, int framebufferWidth, int framebufferHeight,
                                 const SunState& sun, const ShadowSettings& shadows, CameraFrame& out);
    /// The sun and shadow settings the next frame will use.
    static SunState CurrentSun();
    static ShadowSettings CurrentShadowSettings();

    void PollInput() override;
    void AfterLateUpdate() override;
    void Render() override;
    void Shutdown() override;

private:
    struct PendingShot {
        std::string path;
        int64_t frameIndex;  ///< -1: the next rendered frame
    };
    void StartGraphics(const EngineConfig& config);
    void TakeScreenshots();

    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<RenderPipeline> m_pipeline;
    std::string m_startError;
    std::vector<OverlayRenderer*> m_overlays;
    std::vector<PendingShot> m_shots;
    std::vector<std::function<void(const Image&)>> m_captures;
    CameraFrame m_frame;
    PipelineStats m_lastStats;
    int m_maxDrawCalls = 0;
    int m_failedShots = 0;
    int m_appliedSwapInterval = -1;
    bool m_offscreen = false;
};

}  // namespace eng
