#pragma once
// Draws camera frames with GL ES 3: cascaded shadow map for the sun, instanced opaque batches, the
// sky, sorted transparent batches, MSAA resolved into the default framebuffer. Needs a current
// context; the render system owns one per window.
#include <memory>
#include <string>

#include "engine/render/DrawItem.h"
#include "engine/render/Image.h"

namespace eng {

struct PipelineStats {
    int drawCalls = 0;      ///< every GL draw of the frame (shadow, opaque, sky, transparent)
    int opaqueBatches = 0;  ///< instanced draws of the main pass
    int transparentBatches = 0;
    int shadowDrawCalls = 0;
    int instances = 0;  ///< items drawn by the main passes
};

/// One cascade of the sun's shadow map, computed on the CPU.
struct ShadowCascade {
    Matrix4x4 viewProj;   ///< world to the cascade's clip space
    Matrix4x4 sampling;   ///< world to atlas uv (xy) and depth (z), 0..1
    Vector4 atlasRect;    ///< min uv, max uv of the cascade's tile
    float farDepth = 0;   ///< view depth where the cascade ends
    float texelWorld = 0; ///< world size of one shadow texel
};

class RenderPipeline {
public:
    RenderPipeline();
    ~RenderPipeline();
    RenderPipeline(const RenderPipeline&) = delete;
    RenderPipeline& operator=(const RenderPipeline&) = delete;

    /// Starts compiling the built-in programs; false with `error` set (then nothing can be drawn).
    /// The programs are known to have built once FinishPrograms has said so: the first BeginFrame
    /// asks, or the caller does at once.
    bool Init(std::string& error);
    /// Waits for the programs Init started; false with `error` set, and the pipeline is then not
    /// initialized. True at once when they are finished already.
    bool FinishPrograms(std::string& error);
    bool Initialized() const;

    /// Starts a frame of widthPx x heightPx with `msaaSamples` (0 = off; capped by the device).
    void BeginFrame(int widthPx, int heightPx, int msaaSamples);
    void DrawCamera(const CameraFrame& frame, const SunState& sun, const EnvironmentState& env,
                    const ShadowSettings& shadows);
    /// Resolves into the default framebuffer and leaves it bound with a full viewport (for overlays).
    void EndFrame();
    /// The default framebuffer's pixels (call after EndFrame, before the swap).
    void ReadPixels(Image& out) const;

    const PipelineStats& Stats() const { return m_stats; }

    /// Cascade placement for a view (exposed for tests and benchmarks). Returns the cascade count used.
    static int ComputeCascades(const ViewState& view, const SunState& sun, const ShadowSettings& settings,
                               ShadowCascade out[4]);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    PipelineStats m_stats;
};

}  // namespace eng
