// A generated town loaded as a player's level loads it: the town source makes the document and the
// scene loader builds it, both within the loader's 4 ms of a frame, then the objects wake in one
// frame. For levels 4, 10 and 50: the worst frame of making and building (the loader's own count,
// and the main thread's CPU of the whole frame), the frames taken to the town's wake, what making
// it cost in all and its worst slice, and the waking frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

void BM_GeneratedTownLoad(benchmark::State& state) {
    const int level = int(state.range(0));
    const std::string scene = towns::TownSceneName(level, towns::DefaultSeed(level));
    double worstFrame = 0, worstFrameCpu = 0, wake = 0, frames = 0, makeMs = 0, worstSlice = 0, blocks = 0;
    double loadMs = 0;
    for (auto _ : state) {
        zdtest::TestEngine e;
        eng::SceneSystem::Current()->SetBuildBudget(0.004);
        eng::LogCapture quiet;  // the town alone misses the main scene's managers; only its load counts
        const auto t0 = std::chrono::steady_clock::now();
        auto op = eng::SceneManager::LoadSceneAsync(scene, eng::LoadSceneMode::Additive);
        int n = 0;
        while (!op->IsDone() && n < 100000) {
            const double cpu0 = ThreadCpuMs();
            e.Step();
            const double cpu = ThreadCpuMs() - cpu0;
            const double loader = eng::SceneSystem::Current()->LastFrameBuildSeconds() * 1000.0;
            ++n;
            if (op->IsDone()) {
                wake = std::max(wake, cpu - loader);
            } else {
                worstFrameCpu = std::max(worstFrameCpu, cpu);
            }
            worstFrame = std::max(worstFrame, loader);
        }
        loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!op->Succeeded()) {
            state.SkipWithError("the town did not load");
            break;
        }
        frames = n;
        if (const towns::MadeTown* made = towns::TownScenes::Find(scene)) {
            makeMs = made->cpuMs;
            worstSlice = made->worstSliceMs;
            blocks = made->summary.blocks;
        }
    }
    state.counters["blocks"] = blocks;
    state.counters["frames"] = frames;
    state.counters["make_cpu_ms"] = makeMs;
    state.counters["worst_make_slice_ms"] = worstSlice;
    state.counters["worst_loader_frame_ms"] = worstFrame;
    state.counters["worst_frame_cpu_ms"] = worstFrameCpu;
    state.counters["wake_frame_cpu_ms"] = wake;
    state.counters["load_wall_ms"] = loadMs;
    // At 60 frames a second, the frames it takes are the wait behind the splash.
    state.counters["at_60fps_s"] = frames / 60.0;
}
BENCHMARK(BM_GeneratedTownLoad)->Arg(4)->Arg(10)->Arg(50)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
