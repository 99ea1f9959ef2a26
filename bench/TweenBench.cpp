// Tweens: the frame cost of 10,000 running at once against the same frame without them, and the
// heap allocations of their per-frame steps (expected: none), counted with a replaced operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"
#include "engine/object/TaskScheduler.h"
#include "engine/base/Time.h"
#include "game/presentation/FrameTaskUtils.h"

#include "AllocationCount.h"

// ---- allocation counting for the whole benchmark binary (a relaxed counter: cheap enough to leave on)

namespace {
std::atomic<uint64_t> g_allocations{0};
}

uint64_t zdbench::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

#if defined(__GNUC__) && !defined(__clang__)
// GCC sees these replacements inlined into new-expressions and takes malloc/free for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace eng;
using ZDGameplay::FrameTaskUtils;
using Type = ZDGameplay::ZDEase::Type;

namespace {

constexpr int TWEENS = 10000;
constexpr float FRAME = 1.0f / 60.0f;

struct Host : Behaviour {};

// What a tween replaces: a behaviour that moves its own transform in Update.
struct Mover : Behaviour {
    float elapsed = 0;
    void Update() override {
        elapsed += Time::DeltaTime();
        const float t = Mathf::Clamp01(elapsed / 1e9f);
        GetTransform()->SetPosition(Vector3(1, 2, 3) * t);
    }
};

struct Scene {
    std::unique_ptr<Engine> engine;
    Host* host = nullptr;
    std::vector<Transform*> targets;
    float sink = 0;
    Color colourSink;

    Scene() {
        Log::SetEchoToStderr(false);
        EngineConfig c;
        c.headless = true;
        c.installModules = false;
        char dir[] = "/tmp/zdtweenbench-XXXXXX";  // keep the user's saved data out of it
        if (mkdtemp(dir)) c.dataDir = m_dataDir = dir;
        engine = std::make_unique<Engine>(c);
        host = GameObject::Create("host")->AddComponent<Host>();
        for (int i = 0; i < TWEENS; ++i) targets.push_back(GameObject::Create("target")->GetTransform());
        engine->Frame(FRAME);
    }
    ~Scene() {
        engine.reset();
        if (!m_dataDir.empty()) std::filesystem::remove_all(m_dataDir);
        Log::SetEchoToStderr(true);
    }
    std::string m_dataDir;

    // A mix of the routines the game runs most: moves, scales, rotations, value and colour fades.
    void StartTweens(float duration) {
        for (int i = 0; i < TWEENS; ++i) {
            Transform* t = targets[size_t(i)];
            const auto type = static_cast<Type>(i % 31);
            switch (i % 5) {
                case 0:
                    host->StartTask(FrameTaskUtils::MoveTo(t, {}, {1, 2, 3}, duration, type));
                    break;
                case 1:
                    host->StartTask(FrameTaskUtils::ScaleTo(t, {1, 1, 1}, {2, 2, 2}, duration, type));
                    break;
                case 2:
                    host->StartTask(FrameTaskUtils::RotateTo(t, {0, 90, 0}, duration, type));
                    break;
                case 3:
                    host->StartTask(FrameTaskUtils::LerpFloat(
                        0, 1, duration, [this](float v) { sink += v; }, {}, type));
                    break;
                default:
                    host->StartTask(FrameTaskUtils::LerpColour(
                        Color::white(), Color::clear(), duration, [this](Color c) { colourSink = c; }, type));
                    break;
            }
        }
    }
};

// The frame with 10,000 idle objects and no tweens.
void BM_FrameBaseline10kObjects(benchmark::State& state) {
    Scene scene;
    const uint64_t before = g_allocations.load();
    for (auto _ : state) scene.engine->Frame(FRAME);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameBaseline10kObjects)->Unit(benchmark::kMicrosecond);

// Baseline: the same 10,000 objects each moved by a hand-written Update.
void BM_Frame10kUpdateMovers(benchmark::State& state) {
    Scene scene;
    for (Transform* t : scene.targets) t->GetGameObject()->AddComponent<Mover>();
    scene.engine->Frame(FRAME);
    for (auto _ : state) scene.engine->Frame(FRAME);
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * TWEENS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame10kUpdateMovers)->Unit(benchmark::kMicrosecond);

// The same frame with 10,000 tweens running (long enough never to finish here).
void BM_Frame10kTweens(benchmark::State& state) {
    Scene scene;
    scene.StartTweens(1e9f);
    scene.engine->Frame(FRAME);
    const uint64_t before = g_allocations.load();
    for (auto _ : state) scene.engine->Frame(FRAME);
    const double perFrame =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["tweens"] = static_cast<double>(scene.engine->Tasks().Count());
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * TWEENS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (perFrame > 0) state.SkipWithError("per-frame tween steps allocated");
    benchmark::DoNotOptimize(scene.sink);
}
BENCHMARK(BM_Frame10kTweens)->Unit(benchmark::kMicrosecond);

// Whole lives of 10,000 quarter-second tweens at 60 fps: building and the first step (which may
// allocate), then every later step up to and including the finishing one (which must not).
void BM_10kTweenLifetimes(benchmark::State& state) {
    Scene scene;
    double buildAllocs = 0, stepAllocs = 0;
    for (auto _ : state) {
        const uint64_t start = g_allocations.load();
        scene.StartTweens(0.25f);
        const uint64_t started = g_allocations.load();
        while (scene.engine->Tasks().Count() > 0) scene.engine->Frame(FRAME);
        buildAllocs += static_cast<double>(started - start);
        stepAllocs += static_cast<double>(g_allocations.load() - started);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["build_allocs_per_tween"] = buildAllocs / n / TWEENS;
    state.counters["step_allocs"] = stepAllocs / n;
    if (stepAllocs > 0) state.SkipWithError("tween steps after the first allocated");
}
BENCHMARK(BM_10kTweenLifetimes)->Unit(benchmark::kMillisecond);

}  // namespace
