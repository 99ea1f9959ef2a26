/*
 * Turns the scene's renderers into finished pictures and owns what that takes: the platform
 * window, the pipeline and the queues of screenshots and captures. The constructor settles the
 * screenshot flags first, then opens the platform and pipeline unless the run is headless; if
 * either fails, what was opened is released and Render returns at once. A drawn frame goes camera
 * by camera through the one reused m_frame, then through the overlays, the statistics, the read
 * back of pictures that are due and the buffer swap. IsRendering guards drawing and the screenshot
 * requests, while culling and the work after LateUpdate run without it.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/base/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuContext.h"
#include "engine/render/Light.h"
#include "engine/render/OverlayRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderChunks.h"
#include "engine/render/RenderAnimatables.h"
#include "engine/render/RenderContent.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/platform/Platform.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/CommandLine.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/RunReport.h"
#include "engine/base/Time.h"

namespace eng {

// This file is always linked (the engine installs the system), so content knows the render types
// even in runs that make no engine (content checks).
[[maybe_unused]] static const bool s_renderContentRegistered = (RegisterRenderContent(), true);

void RenderSystem::DefineFlags() {
    CommandLine::Define("screenshot", true, "write a PNG of a rendered frame to PATH (with --at-frame; repeatable)",
                        "PATH");
    CommandLine::Define("at-frame", true, "frame index (0 = first) of the --screenshot before it", "N");
    CommandLine::Define("window", true, "window (and offscreen picture) size in points (default 540x960)", "WxH",
                        [](const std::string& v) {
                            // Runs the same check that StartGraphics uses later; w and h are
                            // thrown away here.
                            int w = 0, h = 0;
                            return ParseWindowSize(v, w, h) ? std::string() : std::string("needs WxH with whole numbers in 16..8192");
                        });
}

// The outputs are written only after both numbers pass, so a failed parse leaves the caller's
// values alone. StartGraphics counts on this when it passes its default size in: "540x960" sets
// both, "15x900" returns false and changes nothing.
bool RenderSystem::ParseWindowSize(const std::string& text, int& width, int& height) {
    std::vector<int> size;
    if (!CommandLine::ToDimensions(text, 2, size)) return false;
    const int w = size[0], h = size[1];
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

// Flags are read before graphics start, because only then is it known whether the shots they ask
// for can be taken.
RenderSystem::RenderSystem(const EngineConfig& config) {
    RegisterRenderDemo();
    RegisterRenderAnimatables();
    // Screenshot flags pair up in order: each --at-frame belongs to the --screenshot before it.
    int unpaired = -1;
    // unpaired is the index of the shot still waiting for its frame, or -1. For "--screenshot
    // a.png --at-frame 3 --screenshot b.png" it goes 0, -1, 1; the check after the loop then drops
    // b.png and counts one failure.
    for (const auto& [name, value] : CommandLine::Given()) {
        if (name == "screenshot") {
            if (unpaired >= 0) {
                Log::Error("--screenshot " + m_shots[size_t(unpaired)].path + " has no --at-frame N after it");
                m_shots.erase(m_shots.begin() + unpaired);
                ++m_failedShots;
            }
            // The -1 is only a placeholder here. It would mean "next rendered frame" to
            // TakeScreenshots, so a shot that never gets its number must be erased and not left in
            // the list.
            m_shots.push_back({value, -1});
            unpaired = int(m_shots.size()) - 1;
        } else if (name == "at-frame") {
            long long n = -1;
            // A bad number also drops the screenshot that waited for it, and the pair counts as
            // one failure.
            if (!CommandLine::ToInt(value, n) || n < 0) {
                Log::Error("--at-frame needs a whole number >= 0, got '" + value + "'");
                ++m_failedShots;
                if (unpaired >= 0) m_shots.erase(m_shots.begin() + unpaired);
                unpaired = -1;
                continue;
            }
            if (unpaired < 0) {
                Log::Error("--at-frame " + value + " has no --screenshot PATH before it");
                ++m_failedShots;
                continue;
            }
            m_shots[size_t(unpaired)].frameIndex = n;
            unpaired = -1;
        }
    }
    if (unpaired >= 0) {
        Log::Error("--screenshot " + m_shots[size_t(unpaired)].path + " has no --at-frame N after it");
        m_shots.erase(m_shots.begin() + unpaired);
        ++m_failedShots;
    }

    m_offscreen = config.offscreen;
    if (!config.headless) StartGraphics(config);
    // Shots with valid flags fail as well when nothing can draw. They are counted and cleared
    // here, so Shutdown does not report them a second time.
    if (!m_shots.empty() && !IsRendering()) {
        Log::Error(config.headless ? "screenshots need --offscreen or a window; --headless draws nothing"
                                   : "screenshots cannot be taken: " + m_startError);
        m_failedShots += int(m_shots.size());
        m_shots.clear();
    }
    // Set as they change, not from a report provider: tests run many engines in one process.
    RunReport::Set("render_mode", IsRendering() ? (m_offscreen ? "offscreen" : "window") : "headless");
    // Set here only for failures known at the start; TakeScreenshots sets it again when a write
    // fails.
    if (m_failedShots > 0) RunReport::Set("screenshots_failed", m_failedShots);
}

// Shutdown resets all it releases, so when it has already run, this call finds nothing left to
// close.
RenderSystem::~RenderSystem() { Shutdown(); }

// The steps depend on each other: callbacks are set before Open, the context is announced before
// the pipeline is made, and each failure undoes what came before it. Failures leave m_pipeline
// null, which is what IsRendering tests, and the reason in m_startError.
void RenderSystem::StartGraphics(const EngineConfig& config) {
    m_platform = Platform::CreateDefault();
    PlatformConfig pc;
    pc.offscreen = config.offscreen;
    if (!config.title.empty()) pc.title = config.title;
    if (auto v = CommandLine::Get("window")) ParseWindowSize(*v, pc.width, pc.height);
    // Every count above zero becomes interval 1, so a VSync count of 2 still asks for 1. Render
    // uses the same mapping to notice a change.
    pc.swapInterval = QualitySettings::VSyncCount() > 0 ? 1 : 0;
    PlatformCallbacks cb;
    cb.input = [](const InputEvent& e) { Input::QueueEvent(e); };
    cb.quit = [] { Application::Quit(); };
    cb.pause = [](bool paused) {
        // Nothing stays held down while the window is away.
        if (paused) Input::ReleaseAll();
        Application::Pause(paused);
    };
    // The platform is looked up at call time and may be null, in which case the present Dpi is
    // kept.
    cb.resize = [this](int w, int h) { Screen::Set(w, h, m_platform ? m_platform->Dpi() : Screen::Dpi()); };
    m_platform->SetCallbacks(std::move(cb));
    if (!m_platform->Open(pc, m_startError)) {
        Log::Error("render: " + m_startError);
        m_platform.reset();
        return;
    }
    // The drawable's size can differ from the size in points that was asked for; Render draws at
    // this same size.
    Screen::Set(m_platform->DrawableWidth(), m_platform->DrawableHeight(), m_platform->Dpi());
    m_appliedSwapInterval = pc.swapInterval;
    // Both handlers capture this, so Shutdown takes them away before it closes the platform.
    // Offscreen runs install neither.
    if (!m_platform->IsOffscreen()) {
        Application::SetClipboardHandler([this](const std::string& t) { return m_platform && m_platform->SetClipboardText(t); });
        Application::SetUrlHandler([this](const std::string& u) { return m_platform && m_platform->OpenURL(u); });
    }
    GpuContext::OnContextCreated();
    m_pipeline = std::make_unique<RenderPipeline>();
    bool okInit = m_pipeline->Init(m_startError);
    // Where programs compile aside, the first frame asks whether they built (see Render).
    if (okInit && !m_platform->CompilesShadersAside()) okInit = m_pipeline->FinishPrograms(m_startError);
    // Undone in reverse order, as in Shutdown: the pipeline goes first, while the platform is
    // still open.
    if (!okInit) {
        Log::Error("render: " + m_startError);
        m_pipeline.reset();
        GpuContext::OnContextDestroyed();
        m_platform->Close();
        m_platform.reset();
    }
}

// False in headless runs, after a failed start and after Shutdown, since m_pipeline is null in all
// three.
bool RenderSystem::IsRendering() const { return m_pipeline && m_pipeline->Initialized(); }

void RenderSystem::RegisterOverlay(OverlayRenderer* overlay) {
    // Null and repeated pointers are ignored, so an overlay draws once per frame however often it
    // registers.
    if (!overlay || std::find(m_overlays.begin(), m_overlays.end(), overlay) != m_overlays.end()) return;
    m_overlays.push_back(overlay);
}

void RenderSystem::UnregisterOverlay(OverlayRenderer* overlay) {
    m_overlays.erase(std::remove(m_overlays.begin(), m_overlays.end(), overlay), m_overlays.end());
}

void RenderSystem::RequestScreenshot(const std::string& path) {
    if (!IsRendering()) {
        Log::Error("screenshot " + path + " cannot be taken: nothing is rendered in this run");
        ++m_failedShots;
        return;
    }
    // The index -1 matches whichever frame is rendered next.
    m_shots.push_back({path, -1});
}

void RenderSystem::ScheduleScreenshot(const std::string& path, int64_t frameIndex) {
    if (!IsRendering()) {
        Log::Error("screenshot " + path + " cannot be taken: nothing is rendered in this run");
        ++m_failedShots;
        return;
    }
    // Negative indices are raised to 0, because -1 would otherwise be taken as "next rendered
    // frame".
    m_shots.push_back({path, frameIndex < 0 ? 0 : frameIndex});
}

// Unlike the screenshot requests this does not ask whether anything renders: without rendering the
// callback stays queued, and Shutdown drops it uncalled.
void RenderSystem::RequestCapture(std::function<void(const Image&)> done) {
    if (done) m_captures.push_back(std::move(done));
}

void RenderSystem::PollInput() {
    if (m_platform) m_platform->PumpEvents();
}

void RenderSystem::AfterLateUpdate() {
    ParticleSystem::SimulateAll(Time::DeltaTime());
    // Headless runs too: moved renderers leave the resting store and rested ones join it.
    RenderChunks::Sync(Time::FrameCount());
}

// With no light the default SunState is returned; BuildCameraFrame then goes by its enabled flag.
SunState RenderSystem::CurrentSun() {
    Light* sun = RenderSettings::Sun();
    SunState s;
    if (sun) s = sun->ToSunState();
    return s;
}

ShadowSettings RenderSystem::CurrentShadowSettings() {
    ShadowSettings s;
    // A shadow distance of zero turns shadows off just as the Disable setting does.
    s.enabled = QualitySettings::Shadows() != ShadowQuality::Disable && QualitySettings::ShadowDistance() > 0.0f;
    s.soft = QualitySettings::Shadows() == ShadowQuality::All;
    s.mapSize = QualitySettings::ShadowMapSize();
    s.distance = QualitySettings::ShadowDistance();
    s.cascades = QualitySettings::ShadowCascades();
    s.nearPlaneOffset = QualitySettings::ShadowNearPlaneOffset();
    s.stableFit = QualitySettings::GetShadowProjection() == ShadowProjection::StableFit;
    return s;
}

// Fills the frame from two sources: resting groups, tested once per group, and active renderers,
// which each cull themselves in Collect. Particles gathered on the way are turned into sorted
// batches last. The frame object is reused for every camera, so each list is cleared first and
// keeps its memory.
void RenderSystem::BuildCameraFrame(const Camera& camera, int fbWidth, int fbHeight, const SunState& sun,
                                    const ShadowSettings& shadows, CameraFrame& out) {
    out.view = camera.BuildViewState(fbWidth, fbHeight);
    out.opaque.clear();
    out.transparent.clear();
    out.silhouetted.clear();
    out.casters.clear();
    out.resting.clear();
    out.restingCasters.clear();
    out.particles.clear();
    out.particleBatches.clear();
    // The material is reset along with the contents, because ParticlesOf gives a bucket to a new
    // material only when it is empty and has none.
    for (ParticleBucket& b : out.particleBuckets) {
        b.material = nullptr;
        b.items.clear();
        b.distances.clear();
    }
    // AfterLateUpdate syncs as well; doing it here means the groups read below do not depend on
    // the caller having run that phase.
    RenderChunks::Sync(Time::FrameCount());
    RenderContext ctx;
    ctx.view = &out.view;
    ctx.frustum = Frustum::FromMatrix(out.view.viewProjection);
    const Quaternion rot = camera.GetTransform()->Rotation();
    ctx.cameraRight = rot * Vector3::right();
    ctx.cameraUp = rot * Vector3::up();
    ctx.shadows = sun.enabled && sun.shadows != LightShadows::None && shadows.enabled;
    if (ctx.shadows) {
        // Everything that can shade the visible part of the shadow range lies within this sphere.
        const float d = std::min(shadows.distance, out.view.farClip);
        const float t = std::tan(out.view.fieldOfView * 0.5f * Mathf::Deg2Rad);
        const float h = out.view.orthographic ? out.view.orthographicSize : d * t;
        // Distance from the camera to a corner of the view at depth d, where h is half the height
        // and h times aspect half the width. With a field of view of 90, d 100 and aspect 1, h is
        // 100 and corner is the root of 30000, about 173.2.
        const float corner = std::sqrt(d * d + h * h * (1.0f + out.view.aspect * out.view.aspect));
        ctx.shadowCentre = out.view.position;
        ctx.shadowRadius = corner + shadows.nearPlaneOffset + 10.0f;
    }
    ctx.opaque = &out.opaque;
    ctx.transparent = &out.transparent;
    ctx.silhouetted = &out.silhouetted;
    ctx.casters = &out.casters;
    ctx.particleBuckets = &out.particleBuckets;
    const uint32_t mask = camera.CullingMask();
    // Resting renderers: one test per chunk and draw key.
    const uint64_t rendered = Renderer::RenderedFrames();
    const float shadowR2 = ctx.shadowRadius * ctx.shadowRadius;
    for (ChunkGroup* g : RenderChunks::Groups()) {
        // The mask keeps the shift within 0 to 31, as a shift by 32 or more is undefined in C++;
        // layer 33 therefore tests bit 1.
        if (g->owners.empty() || !(mask & (1u << (uint32_t(g->layer) & 31u)))) continue;
        // Drawing and casting are tested apart, since a group outside the view can still throw a
        // shadow into it. Only the drawn case stamps visibleFrame, which Renderer::IsVisible reads
        // for resting renderers.
        if (g->drawn && ctx.frustum.Intersects(g->bounds)) {
            out.resting.push_back(g);
            g->visibleFrame = rendered;
        }
        if (ctx.shadows && g->castShadows && g->bounds.SqrDistance(ctx.shadowCentre) <= shadowR2)
            out.restingCasters.push_back(g);
    }
    for (Renderer* r : Renderer::ActiveRenderers()) {
        const int layer = r->GetGameObject()->Layer();
        if (!(mask & (1u << (uint32_t(layer) & 31u)))) continue;
        r->Collect(ctx);
    }
    // The particles of all systems sharing a material become one transparent item, back to front.
    std::vector<uint32_t> order;
    for (ParticleBucket& b : out.particleBuckets) {
        if (b.items.empty()) continue;
        order.resize(b.items.size());
        double sum = 0;
        for (uint32_t i = 0; i < order.size(); ++i) {
            order[i] = i;
            sum += b.distances[i];
        }
        // Indices are sorted, not particles, so items and distances stay matched. Distances 4, 25
        // and 9 give the order 1, 2, 0.
        std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return b.distances[x] > b.distances[y]; });
        ParticleBatch batch;
        batch.material = b.material;
        // Batches of all materials share one particle array, so first is where this batch's run
        // begins.
        batch.first = uint32_t(out.particles.size());
        batch.count = uint32_t(order.size());
        for (uint32_t i : order) out.particles.push_back(b.items[i]);
        DrawItem item;
        item.material = b.material;
        // Read before the push below, so it is the index the new batch is about to get.
        item.particleBatch = int(out.particleBatches.size());
        // The batch is placed among the other transparent items by its mean distance: 4, 25 and 9
        // give about 12.67.
        item.sortDistance = float(sum / double(order.size()));
        out.particleBatches.push_back(batch);
        out.transparent.push_back(item);
    }
}

void RenderSystem::Render() {
    if (!IsRendering()) return;
    // A frame the back end will not show is not drawn, unless a screenshot or capture wants it.
    if (m_shots.empty() && m_captures.empty() && !m_platform->DrawsThisFrame()) return;
    const int vsync = QualitySettings::VSyncCount() > 0 ? 1 : 0;
    if (vsync != m_appliedSwapInterval) {
        m_platform->SetSwapInterval(vsync);
        m_appliedSwapInterval = vsync;
    }
    if (!m_pipeline->FinishPrograms(m_startError)) {
        // As at a start that could not make them: the run goes on and draws nothing.
        Log::Error("render: " + m_startError);
        return;
    }
    // Asked for anew each frame, so a resized window is followed without further work.
    const int w = m_platform->DrawableWidth(), h = m_platform->DrawableHeight();
    m_pipeline->BeginFrame(w, h, QualitySettings::AntiAliasing());
    const SunState sun = CurrentSun();
    const ShadowSettings shadows = CurrentShadowSettings();
    PipelineStats total;
    for (Camera* cam : Camera::AllCameras()) {
        BuildCameraFrame(*cam, w, h, sun, shadows, m_frame);
        if (m_frame.view.pixelWidth <= 0 || m_frame.view.pixelHeight <= 0) continue;
        m_pipeline->DrawCamera(m_frame, sun, RenderSettings::Environment(), shadows);
        // The statistics are added up after each DrawCamera, so total covers all cameras drawn in
        // this frame.
        const PipelineStats& s = m_pipeline->Stats();
        total.opaqueBatches += s.opaqueBatches;
        total.transparentBatches += s.transparentBatches;
        total.shadowDrawCalls += s.shadowDrawCalls;
        total.instances += s.instances;
    }
    m_pipeline->EndFrame();
    // Working on a copy keeps the loop valid if an overlay registers or unregisters while drawing;
    // such a change counts from the next frame. The stable sort keeps registration order among
    // equal OverlayOrder values.
    std::vector<OverlayRenderer*> overlays = m_overlays;
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const OverlayRenderer* a, const OverlayRenderer* b) { return a->OverlayOrder() < b->OverlayOrder(); });
    for (OverlayRenderer* o : overlays) o->RenderOverlay(w, h);
    // Taken after the overlays, so their draw calls are included, unlike the batch counts summed
    // above.
    total.drawCalls = GpuContext::DrawCalls();
    m_lastStats = total;
    m_maxDrawCalls = std::max(m_maxDrawCalls, total.drawCalls);
    RunReport::Set("draw_calls", m_lastStats.drawCalls);
    RunReport::Set("draw_calls_max", m_maxDrawCalls);
    RunReport::Set("renderers_resting", int64_t(RenderChunks::RestingCount()));
    RunReport::Set("renderers_walked", int64_t(Renderer::ActiveRenderers().size()));
    int64_t merged = 0;
    for (const ChunkGroup* g : RenderChunks::Groups()) merged += g->merged ? 1 : 0;
    RunReport::Set("resting_lists", int64_t(RenderChunks::GroupCount()));
    RunReport::Set("resting_lists_merged", merged);
    RunReport::Set("gpu_buffer_bytes", GpuContext::BufferBytes());
    RunReport::Set("gpu_buffer_bytes_peak", GpuContext::BufferBytesPeak());
    RunReport::Set("gpu_buffers", GpuContext::Buffers());
    // Moves the counter on once all cameras have stamped what they saw; IsVisible allows for this
    // one step.
    Renderer::MarkFrameRendered();
    // Must come before the swap, after which the back buffer's contents are no longer defined, and
    // after the overlays so that they are in the picture.
    TakeScreenshots();
    m_platform->SwapBuffers();
}

void RenderSystem::TakeScreenshots() {
    // The frame count is already 1 during the first frame, which flags and callers name as frame
    // 0.
    const int64_t index = Time::FrameCount() - 1;
    bool due = !m_captures.empty();
    for (const PendingShot& s : m_shots) due = due || s.frameIndex < 0 || s.frameIndex == index;
    if (!due) return;
    Image img;
    // Reading pixels back makes the CPU wait for the GPU, so it happens only when something is
    // due, and one image serves every capture and shot.
    m_pipeline->ReadPixels(img);
    std::vector<std::function<void(const Image&)>> captures;
    // The queue is swapped out first, so a callback that asks for another capture queues it for a
    // later frame and does not change the list being walked.
    captures.swap(m_captures);
    for (auto& c : captures) c(img);
    for (size_t i = 0; i < m_shots.size();) {
        if (m_shots[i].frameIndex >= 0 && m_shots[i].frameIndex != index) {
            ++i;
            continue;
        }
        std::string error;
        if (img.WritePng(m_shots[i].path, error)) {
            Log::Info("screenshot written: " + m_shots[i].path);
        } else {
            Log::Error("screenshot failed: " + error);
            ++m_failedShots;
            RunReport::Set("screenshots_failed", m_failedShots);
        }
        // Erased whether or not the write worked, so a failed shot is not tried again. The next
        // entry slides into position i, which is why i does not advance here.
        m_shots.erase(m_shots.begin() + long(i));
    }
}

// Counts the shots still waiting as failed, then releases things in the reverse order of
// StartGraphics. The handlers go first because they reach into m_platform.
void RenderSystem::Shutdown() {
    for (const PendingShot& s : m_shots) {
        Log::Error("screenshot " + s.path + " was not taken: the run ended before frame " + std::to_string(s.frameIndex));
        ++m_failedShots;
    }
    m_shots.clear();
    m_captures.clear();
    Application::SetClipboardHandler(nullptr);
    Application::SetUrlHandler(nullptr);
    if (m_pipeline) {
        // The pipeline is destroyed before the context is declared gone and the platform closed.
        m_pipeline.reset();
        GpuContext::OnContextDestroyed();
    }
    if (m_platform) {
        m_platform->Close();
        m_platform.reset();
    }
}

}  // namespace eng
