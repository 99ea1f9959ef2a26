// The renderer with a town of blocks in view (5,000 or 20,000 on the same ground: walls 5 or 20 high).
// - BM_RestingTownCpu: CPU time per frame of the main thread's work before GL draws: bringing the
//   resting store up to date, culling its chunk lists and the per-frame renderers, batching the
//   moving ones, and the instance bytes that must be uploaded. Second argument: blocks moved every
//   frame (0: the town at rest; 200: a smash in progress). Counters: draw_calls (resting lists drawn
//   plus batches), shadow_lists, resting renderers, upload_kb per frame, unbatched_draw_calls (one
//   draw per block).
// - BM_OffscreenFrame: whole frames at 540 x 960 through SDL's offscreen driver on this machine's
//   software GL (Mesa llvmpipe): the RenderDemo scene, and the same 20,000 blocks, each with the
//   default 4x MSAA and without. Counters: draw calls per frame (shadow passes and sky included).
//   The wall time is the figure: llvmpipe shades on its own threads, so CPU time is the main
//   thread's share only.
// - BM_OffscreenSeeThrough: the 20,000 blocks with a character (a sphere) among them, without and with
//   what keeps it in sight: the walls' see-through opening round it and its occluded silhouette
//   (a pass of its own plus the character drawn apart from the other opaque batches).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/render/Batcher.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderChunks.h"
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
    std::vector<GameObject*> blocks;
    /// `ownMeshes`: every block has a mesh of its own, as cut pieces do. `patterned`: the materials
    /// draw the walls' surface patterns (brick, plaster, stone, brick) with bevelled 1.5 m blocks.
    void Build(int count = BLOCKS, bool ownMeshes = false, bool patterned = false) {
        const int height = count / 1000;
        const Color colors[4] = {Color(0.86f, 0.24f, 0.19f), Color(0.96f, 0.76f, 0.18f), Color(0.52f, 0.30f, 0.82f),
                                 Color(0.3f, 0.6f, 0.9f)};
        const SurfacePattern patterns[4] = {SurfacePattern::Brick, SurfacePattern::Plaster, SurfacePattern::Stone,
                                            SurfacePattern::Brick};
        for (int i = 0; i < 4; ++i) {
            materials[i] = std::make_unique<Material>(MaterialShader::Lit, colors[i]);
            if (patterned) {
                materials[i]->SetSurface(patterns[i]);
                materials[i]->SetSurfaceCell(1.5f);
            }
        }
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
        // 40 wide, 25 deep, `height` high: walls of blocks, all in front of the camera.
        int n = 0;
        for (int z = 0; z < 25 && n < count; ++z)
            for (int x = 0; x < 40 && n < count; ++x)
                for (int y = 0; y < height && n < count; ++y, ++n) {
                    GameObject* b = GameObject::Create("Block");
                    blocks.push_back(b);
                    b->GetTransform()->SetPosition({float(x) * 2.0f - 40.0f, float(y) + 0.5f, float(z) * 3.0f});
                    Mesh* shape = (x + z) % 2 ? Primitives::SharedMesh(PrimitiveType::Cube) : halfBlock.get();
                    if (ownMeshes)
                        b->AddComponent<MeshFilter>()->SetMesh(std::make_unique<Mesh>(shape->Data(), "Piece"));
                    else
                        b->AddComponent<MeshFilter>()->SetSharedMesh(shape);
                    b->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[(x / 5 + z / 5) % 4].get());
                }
    }
};

void BM_RestingTownCpu(benchmark::State& state) {
    const int count = int(state.range(0));
    const int moving = int(state.range(1));
    const bool ownMeshes = state.range(2) != 0;
    zdtest::TestEngine engine(1.0f / 60.0f, false);
    QualitySettings::Reset();
    QualitySettings::SetShadowDistance(250.0f);  // the whole town casts into the view
    BlockField field;
    field.Build(count, ownMeshes);
    SunState sun;
    sun.enabled = true;
    sun.direction = Quaternion::Euler(50, 30, 0) * Vector3::forward();
    const ShadowSettings shadows = RenderSystem::CurrentShadowSettings();
    CameraFrame frame;
    Batcher batcher, shadowBatcher;
    engine.Step(RenderChunks::REST_FRAMES + 2);  // everything has joined the resting store
    size_t uploadBytes = 0;
    int64_t frames = 0;
    float phase = 0;
    for (auto _ : state) {
        // A smash: `moving` blocks move this frame, a different run of them each frame (they leave
        // the store, are walked, and join again 30 frames after their last move).
        phase += 0.01f;
        const size_t n = field.blocks.size();
        for (int i = 0; i < moving; ++i) {
            Transform* t = field.blocks[(size_t(frames) * size_t(moving) + size_t(i)) % n]->GetTransform();
            t->SetPosition(t->Position() + Vector3(0, std::sin(phase) * 0.01f, 0));
        }
        engine.Get().Frame(1.0f / 60.0f);  // the frame's own sync, as in a game frame
        RenderSystem::BuildCameraFrame(*field.camera, 540, 960, sun, shadows, frame);
        batcher.Build(frame.opaque, BatchMode::Opaque);
        shadowBatcher.Build(frame.casters, BatchMode::Shadow);
        // What the pipeline would upload: the batches of moving renderers and changed resting lists.
        size_t bytes = batcher.Instances().size() * sizeof(InstanceData);
        for (ChunkGroup* g : frame.resting) {
            if (g->gpuDirty) {
                bytes += g->DrawInstances().size() * sizeof(InstanceData);
                g->gpuDirty = false;
            }
            // A merged mesh made again this frame is uploaded whole (position, normal, uv, colour).
            RenderChunks::PrepareDraw(*g);
            if (g->merged && g->DrawMesh()->Version() != g->meshVersion) {
                bytes += g->DrawMesh()->Data().positions.size() * 36;
                g->meshVersion = g->DrawMesh()->Version();
            }
        }
        uploadBytes += bytes;
        ++frames;
        benchmark::DoNotOptimize(batcher.Instances().data());
    }
    state.counters["draw_calls"] = double(frame.resting.size() + batcher.Batches().size());
    state.counters["shadow_lists"] = double(frame.restingCasters.size() + shadowBatcher.Batches().size());
    state.counters["resting"] = double(RenderChunks::RestingCount());
    state.counters["walked"] = double(Renderer::ActiveRenderers().size());
    state.counters["upload_kb"] = double(uploadBytes) / double(std::max<int64_t>(frames, 1)) / 1024.0;
    state.counters["unbatched_draw_calls"] = double(count);
    state.SetLabel(std::to_string(count) + " blocks, " + std::to_string(moving) + " moving" +
                   (ownMeshes ? ", meshes of their own (merged)" : ""));
    QualitySettings::Reset();
}
// The last: every block moves every frame, so all are walked and batched per frame (the cost
// without the resting store, measured alongside).
BENCHMARK(BM_RestingTownCpu)
    ->Args({5000, 0, 0})
    ->Args({20000, 0, 0})
    ->Args({20000, 200, 0})
    ->Args({20000, 20000, 0})
    ->Args({5000, 0, 1})
    ->Args({20000, 0, 1})
    ->Args({20000, 20, 1})
    ->Args({20000, 200, 1})->Unit(benchmark::kMillisecond);

// An offscreen engine for a drawing benchmark, in a data folder of its own. Finish() ends the engine
// before what the benchmark's objects refer to goes, then resets the settings and the folder.
struct OffscreenBench {
    std::string dir = zdtest::MakeTempDir("zdbench");
    std::unique_ptr<Engine> engine;
    RenderSystem* rs = nullptr;

    /// False (and the benchmark skipped) without offscreen GL.
    bool Start(benchmark::State& state) {
        EngineConfig config;
        config.headless = false;
        config.offscreen = true;
        config.dataDir = dir;
        engine = std::make_unique<Engine>(config);
        rs = engine->GetSystem<RenderSystem>();
        if (!rs || !rs->IsRendering()) {
            state.SkipWithError("offscreen GL is not available");
            return false;
        }
        QualitySettings::Reset();
        return true;
    }
    void Finish() {
        engine.reset();
        RenderSettings::Reset();
        QualitySettings::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_OffscreenFrame(benchmark::State& state) {
    const bool blocks = state.range(0) >= 1;
    const int msaa = int(state.range(1));
    OffscreenBench bench;
    if (!bench.Start(state)) return;
    Engine* engine = bench.engine.get();
    RenderSystem* rs = bench.rs;
    QualitySettings::SetAntiAliasing(msaa);
    QualitySettings::SetShadowDistance(250.0f);
    RenderSettings::Reset();
    BlockField field;
    if (blocks) field.Build(state.range(0) == 2 ? 5000 : BLOCKS, false, state.range(0) == 3);
    else BuildRenderDemo();
    // Uploads, shader warm-up and the blocks' joining the resting store stay out of the figure.
    for (int i = 0; i < RenderChunks::REST_FRAMES + 2; ++i) engine->Frame(1.0f / 60.0f);
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
    state.SetLabel(std::string(!blocks                  ? "RenderDemo"
                               : state.range(0) == 2    ? "5000 blocks"
                               : state.range(0) == 3    ? "20000 patterned blocks"
                                                        : "20000 blocks") +
                   (msaa ? ", 4x MSAA" : ", no MSAA"));
    state.counters["draw_calls"] = double(rs->LastFrameStats().drawCalls);
    state.counters["instances"] = double(rs->LastFrameStats().instances);
    state.counters["width"] = 540;
    state.counters["height"] = 960;
    bench.Finish();
}
// Scene (0 RenderDemo, 1 the 20,000 blocks, 2 the 5,000, 3 the 20,000 with the walls' surface patterns)
// x MSAA samples (4 is the default quality).
BENCHMARK(BM_OffscreenFrame)->Args({0, 4})->Args({0, 0})->Args({1, 4})->Args({1, 0})->Args({2, 0})->Args({3, 4})->Args({3, 0})->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_OffscreenSeeThrough(benchmark::State& state) {
    const bool on = state.range(0) != 0;
    OffscreenBench bench;
    if (!bench.Start(state)) return;
    Engine* engine = bench.engine.get();
    RenderSystem* rs = bench.rs;
    QualitySettings::SetAntiAliasing(0);
    QualitySettings::SetShadowDistance(250.0f);
    RenderSettings::Reset();
    BlockField field;
    field.Build(BLOCKS);
    Material skin(MaterialShader::Lit, Color(0.5f, 0.3f, 0.8f));
    GameObject* character = GameObject::Create("Character");
    character->GetTransform()->SetPosition({0, 3, 36});
    character->GetTransform()->SetLocalScale({6, 6, 6});
    character->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::SharedMesh(PrimitiveType::Sphere));
    auto* renderer = character->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(&skin);
    if (on) {
        for (auto& m : field.materials) m->SetSeeThrough(true);
        renderer->SetOccludedColor(Color(1.0f, 0.86f, 0.35f, 0.85f));
        RenderSettings::SetSeeThroughTarget({0, 3, 36}, 3.0f);
    }
    for (int i = 0; i < RenderChunks::REST_FRAMES + 2; ++i) engine->Frame(1.0f / 60.0f);
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
    state.SetLabel(on ? "20000 blocks, see-through and silhouette" : "20000 blocks, neither");
    state.counters["draw_calls"] = double(rs->LastFrameStats().drawCalls);
    bench.Finish();
}
BENCHMARK(BM_OffscreenSeeThrough)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
