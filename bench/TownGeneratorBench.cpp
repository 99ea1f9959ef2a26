// Towns generated on the device: the CPU a town takes in all, and its worst slice when the game
// gives the generator a budget of 2 ms a frame (main thread CPU time, per call of Step). Each
// iteration makes the town anew, as a level's start does.
//   zd_bench --benchmark_filter=BM_TownGeneration
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>
#include <nlohmann/json.hpp>

#include "game/towns/TownGenerator.h"

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void BM_TownGeneration(benchmark::State& state) {
    const int level = int(state.range(0));
    constexpr double BUDGET_MS = 2.0;
    double total = 0, worst = 0, slices = 0, fastest = 1e300, worstOfFastest = 0;
    std::vector<double> worstOfRun;
    towns::TownSummary summary;
    size_t objects = 0;
    for (auto _ : state) {
        towns::TownGenerator gen({level, 0});
        const double start = ThreadCpuMs();
        int calls = 0;
        bool done = false;
        double runWorst = 0;
        while (!done) {
            const double before = ThreadCpuMs();
            done = gen.Step(BUDGET_MS);
            runWorst = std::max(runWorst, ThreadCpuMs() - before);
            ++calls;
        }
        worst = std::max(worst, runWorst);
        worstOfRun.push_back(runWorst);
        const double took = ThreadCpuMs() - start;
        total += took;
        if (took < fastest) {
            fastest = took;
            worstOfFastest = runWorst;
        }
        slices += calls;
        summary = gen.Summary();
        objects = gen.Scene()["objects"].size();
        benchmark::DoNotOptimize(gen.Scene());
    }
    const double n = double(state.iterations());
    state.counters["total_cpu_ms"] = total / n;
    state.counters["total_cpu_fastest_ms"] = fastest;
    // The worst slice of a typical run (the median of the runs' worst), and the worst of them all,
    // which on a shared machine includes its stalls.
    std::sort(worstOfRun.begin(), worstOfRun.end());
    state.counters["worst_slice_ms"] = worstOfRun.empty() ? 0 : worstOfRun[worstOfRun.size() / 2];
    state.counters["worst_slice_max_ms"] = worst;
    // The least disturbed run, the nearest to a core of its own.
    state.counters["worst_slice_fastest_run_ms"] = worstOfFastest;
    state.counters["slices"] = slices / n;
    state.counters["blocks"] = summary.blocks;
    state.counters["buildings"] = summary.buildings;
    state.counters["objects"] = double(objects);
    state.SetLabel(summary.theme);
}
BENCHMARK(BM_TownGeneration)->Arg(4)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
