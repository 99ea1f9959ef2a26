// A generated town loaded as a player's level loads it: the town source makes the document and the
// scene loader builds it, both within the loader's 4 ms of a frame, then the objects wake in one
// frame. For levels 4, 10 and 50: the worst frame of making and building (the loader's own count,
// and the main thread's CPU of the whole frame), the frames taken to the town's wake, what making
// it cost in all and its worst slice, and the waking frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/content/SceneManager.h"
#include "engine/content/SceneSystem.h"
#include "game/towns/TownScenes.h"
#include "harness/TestEngine.h"

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct LoadFigures {
    double worstFrameCpu = 0, worstLoaderFrame = 0, wake = 0, wallMs = 0;
    int frames = 0;
    bool ok = false;
};

// One background load of the scene, frame by frame, with the loader's default 4 ms budget.
LoadFigures Load(zdtest::TestEngine& e, const std::string& scene) {
    LoadFigures f;
    const auto t0 = std::chrono::steady_clock::now();
    auto op = eng::SceneManager::LoadSceneAsync(scene, eng::LoadSceneMode::Additive);
    while (!op->IsDone() && f.frames < 100000) {
        const double cpu0 = ThreadCpuMs();
        e.Step();
        const double cpu = ThreadCpuMs() - cpu0;
        const double loader = eng::SceneSystem::Current()->LastFrameBuildSeconds() * 1000.0;
        ++f.frames;
        if (op->IsDone()) f.wake = cpu - loader;
        else f.worstFrameCpu = std::max(f.worstFrameCpu, cpu);
        f.worstLoaderFrame = std::max(f.worstLoaderFrame, loader);
        if (std::getenv("ZD_TOWN_FRAMES"))
            std::fprintf(stderr, "frame %d: loader %.2f ms, cpu %.2f ms, progress %.3f\n", f.frames, loader, cpu, op->Progress());
    }
    f.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    f.ok = op->Succeeded();
    return f;
}

// The first load of a session also reads the buildings', the creature's and the shop's templates
// and models from their files (any town pays that once); the second, of another seed of the same
// level after the first is unloaded, is what every later town costs. Figures of the second, and
// the first's worst frame beside them.
void BM_GeneratedTownLoad(benchmark::State& state) {
    const int level = int(state.range(0));
    const uint64_t seed = towns::DefaultSeed(level);
    LoadFigures cold, warm;
    double makeMs = 0, worstSlice = 0, blocks = 0, slices = 0;
    for (auto _ : state) {
        // One engine for the three levels, as a player's session has (the game's services are
        // process-wide); the first level's first load is the session's first town.
        static zdtest::TestEngine* shared = new zdtest::TestEngine();
        zdtest::TestEngine& e = *shared;
        eng::SceneSystem::Current()->SetBuildBudget(0.004);
        eng::LogCapture quiet;  // the town alone misses the main scene's managers; only its load counts
        cold = Load(e, towns::TownSceneName(level, seed + 1));
        eng::SceneManager::UnloadSceneAsync(towns::TownSceneName(level, seed + 1));
        for (int i = 0; i < 300; ++i) e.Step();  // the unload, and the old document freed a slice at a time
        const std::string scene = towns::TownSceneName(level, seed);
        warm = Load(e, scene);
        eng::SceneManager::UnloadSceneAsync(scene);
        for (int i = 0; i < 300; ++i) e.Step();
        if (!cold.ok || !warm.ok) {
            state.SkipWithError("the town did not load");
            break;
        }
        if (const towns::MadeTown* made = towns::TownScenes::Find(scene)) {
            makeMs = made->cpuMs;
            worstSlice = made->worstSliceMs;
            slices = made->slices;
            blocks = made->summary.blocks;
        }
    }
    state.counters["blocks"] = blocks;
    state.counters["frames"] = warm.frames;
    state.counters["make_cpu_ms"] = makeMs;
    state.counters["make_slices"] = slices;
    state.counters["worst_make_slice_ms"] = worstSlice;
    state.counters["worst_frame_cpu_ms"] = warm.worstFrameCpu;
    state.counters["worst_loader_frame_ms"] = warm.worstLoaderFrame;
    state.counters["wake_frame_cpu_ms"] = warm.wake;
    state.counters["load_wall_ms"] = warm.wallMs;
    // At 60 frames a second, the frames it takes are the wait behind the splash.
    state.counters["at_60fps_s"] = warm.frames / 60.0;
    state.counters["first_load_worst_frame_cpu_ms"] = cold.worstFrameCpu;
    state.counters["first_load_frames"] = cold.frames;
}
BENCHMARK(BM_GeneratedTownLoad)->Arg(4)->Arg(10)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
