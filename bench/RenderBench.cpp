// The renderer with 20,000 blocks in view, as a destroyed town puts on screen.
// - BM_CullAndBatch20k: CPU time per frame to cull every renderer against the camera and group the
//   visible ones into instanced batches (the work done on the main thread before any GL call).
//   Counters: blocks drawn, draw_calls (one per mesh+material pair) against unbatched_draw_calls
//   (the one-draw-per-block baseline), and their ratio.
// - BM_OffscreenFrame: whole frames at 540 x 960 through SDL's offscreen driver on this machine's
//   software GL (Mesa llvmpipe): the RenderDemo scene, and the same 20,000 blocks, each with the
//   default 4x MSAA and without. Counters: draw calls per frame (shadow passes and sky included).
//   The wall time is the figure: llvmpipe shades on its own threads, so CPU time is the main
//   thread's share only.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/object/GameObject.h"
#include "engine/render/Batcher.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"
#include "harness/TestEngine.h"

namespace {

using namespace eng;

constexpr int BLOCKS = 20000;

// Owns the materials of a block field: 2 block meshes (whole and half height) x 4 colours = 8
// mesh+material pairs.
struct BlockField {
    std::unique_ptr<Material> materials[4];
    std::unique_ptr<Mesh> halfBlock;
    Camera* camera = nullptr;
    void Build() {
        const Color colors[4] = {Color(0.86f, 0.24f, 0.19f), Color(0.96f, 0.76f, 0.18f), Color(0.52f, 0.30f, 0.82f),
                                 Color(0.3f, 0.6f, 0.9f)};
        for (int i = 0; i < 4; ++i) materials[i] = std::make_unique<Material>(MaterialShader::Lit, colors[i]);
        MeshData half = Primitives::Cube();
        for (Vector3& p : half.positions) p.y *= 0.5f;
        halfBlock = std::make_unique<Mesh>(std::move(half), "HalfBlock");
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        cam->GetTransform()->SetPosition({0, 95, -120});
        cam->GetTransform()->LookAt({0, 0, 36});
        camera->SetFarClipPlane(400.0f);
        GameObject* sun = GameObject::Create("Sun");
        sun->GetTransform()->SetRotation(Quaternion::Euler(50, 30, 0));
        sun->AddComponent<Light>();
        // 40 wide, 25 deep, 20 high: walls of blocks, all in front of the camera.
        int n = 0;
        for (int z = 0; z < 25 && n < BLOCKS; ++z)
            for (int x = 0; x < 40 && n < BLOCKS; ++x)
                for (int y = 0; y < 20 && n < BLOCKS; ++y, ++n) {
                    GameObject* b = GameObject::Create("Block");
                    b->GetTransform()->SetPosition({float(x) * 2.0f - 40.0f, float(y) + 0.5f, float(z) * 3.0f});
                    b->AddComponent<MeshFilter>()->SetSharedMesh((x + z) % 2 ? Primitives::SharedMesh(PrimitiveType::Cube)
                                                                             : halfBlock.get());
                    b->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[(x / 5 + y / 5) % 4].get());
                }
    }
};

void BM_CullAndBatch20k(benchmark::State& state) {
    zdtest::TestEngine engine(1.0f / 60.0f, false);
    QualitySettings::Reset();
    BlockField field;
    field.Build();
    const SunState sun = RenderSystem::CurrentSun();
    const ShadowSettings shadows = RenderSystem::CurrentShadowSettings();
    CameraFrame frame;
    Batcher batcher, shadowBatcher;
    for (auto _ : state) {
        RenderSystem::BuildCameraFrame(*field.camera, 540, 960, sun, shadows, frame);
        batcher.Build(frame.opaque, BatchMode::Opaque);
        shadowBatcher.Build(frame.casters, BatchMode::Shadow);
        benchmark::DoNotOptimize(batcher.Instances().data());
    }
    state.counters["blocks_drawn"] = double(frame.opaque.size());
    state.counters["draw_calls"] = double(batcher.Batches().size());
    state.counters["unbatched_draw_calls"] = double(frame.opaque.size());
    state.counters["calls_saved_ratio"] = double(frame.opaque.size()) / double(std::max<size_t>(batcher.Batches().size(), 1));
    state.counters["shadow_batches"] = double(shadowBatcher.Batches().size());
}
BENCHMARK(BM_CullAndBatch20k)->Unit(benchmark::kMillisecond);

void BM_OffscreenFrame(benchmark::State& state) {
    const bool blocks = state.range(0) == 1;
    const int msaa = int(state.range(1));
    std::string dir = zdtest::MakeTempDir("zdbench");
    EngineConfig config;
    config.headless = false;
    config.offscreen = true;
    config.dataDir = dir;
    auto engine = std::make_unique<Engine>(config);
    auto* rs = engine->GetSystem<RenderSystem>();
    if (!rs || !rs->IsRendering()) {
        state.SkipWithError("offscreen GL is not available");
        return;
    }
    QualitySettings::Reset();
    QualitySettings::SetAntiAliasing(msaa);
    RenderSettings::Reset();
    BlockField field;
    if (blocks) field.Build();
    else BuildRenderDemo();
    engine->Frame(1.0f / 60.0f);  // uploads and shader warm-up stay out of the figure
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
    state.SetLabel(std::string(blocks ? "20000 blocks" : "RenderDemo") + (msaa ? ", 4x MSAA" : ", no MSAA"));
    state.counters["draw_calls"] = double(rs->LastFrameStats().drawCalls);
    state.counters["instances"] = double(rs->LastFrameStats().instances);
    state.counters["width"] = 540;
    state.counters["height"] = 960;
    engine.reset();
    QualitySettings::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
// Scene (0 RenderDemo, 1 the blocks) x MSAA samples (4 is the default quality).
BENCHMARK(BM_OffscreenFrame)->Args({0, 4})->Args({0, 0})->Args({1, 4})->Args({1, 0})->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
