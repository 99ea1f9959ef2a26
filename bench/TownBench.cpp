// Towns as a player reaches them: the frames' cost while a town is cut and after, the heap
// allocations of its resting frames (every operator new counted, AllocationCount.h), and its memory
// at rest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <vector>
#include <filesystem>

#include "AllocationCount.h"
#include "engine/content/SceneManager.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Umbrella.h"
#include "game/core/services/GameCoreService.h"
#include "game/destruction/SliceableManager.h"
#include "harness/TestEngine.h"

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

int64_t ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return int64_t(resident) * 4;
}

bool s_generated = false;
void OnGenerated() { s_generated = true; }

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// A town from the Boot scene as a player reaches it (the saved level set before the main scene
// loads it), headless, left alone for 30 s of game time: the main thread's CPU time of its frames
// while loading (the boot, the town's build and the cutting behind the splash, until the level is
// generated), in play while the town is still cut, and after; the allocations of its last 300 frames (at rest: -1 when the
// cutting was not over by then), and the memory of the town at rest. One per process, and first:
// zd_bench --benchmark_filter=BM_Town/2 (the game's services are process-wide).
void BM_Town(benchmark::State& state) {
    const int level = int(state.range(0));
    std::vector<double> loading, cutting, after;
    constexpr int FRAMES = 1500, REST_FRAMES = 300;
    double heapKb = 0, rssKb = 0, worst = 0, worstPlay = 0, restAllocations = 0;
    for (auto _ : state) {
        const std::string dir = zdtest::MakeTempDir("zdtown");
        {
            zdtest::TestEngine e(0.02f, true, dir);
            if (!eng::SceneManager::LoadSceneNow("Boot")) {
                state.SkipWithError("no Boot scene");
                break;
            }
            for (int i = 0; i < 200 && !ZDCore::Umbrella::GameCore(); ++i) e.Step();
            if (!ZDCore::Umbrella::GameCore()) {
                state.SkipWithError("the game core never started");
                break;
            }
            ZDCore::Umbrella::GameCore()->ProgressManager().OverrideLevel(level);
            s_generated = false;
            GameplayEvents::LevelGeneratedEvent += &OnGenerated;
            uint64_t allocationsBefore = 0;
            for (int i = 0; i < FRAMES; ++i) {
                if (i == FRAMES - REST_FRAMES) allocationsBefore = zdbench::AllocationCount();
                const double t0 = ThreadCpuMs();
                e.Step();
                const double ms = ThreadCpuMs() - t0;
                SliceableManager* m = SliceableManager::Instance();
                const bool cut = m && !m->Pending().empty();
                worst = std::max(worst, ms);
                if (s_generated) worstPlay = std::max(worstPlay, ms);
                (!s_generated ? loading : cut ? cutting : after).push_back(ms);
            }
            GameplayEvents::LevelGeneratedEvent -= &OnGenerated;
            if (!SliceableManager::Instance() || SliceableManager::Instance()->Replacements() == 0) {
                // The game's services are process-wide: a second boot in one process does not
                // reach a town.
                state.SkipWithError("no town was cut: run one town benchmark per process");
                break;
            }
            // The last frames are a town at rest once its cutting is over.
            restAllocations = after.size() >= size_t(REST_FRAMES)
                                  ? double(zdbench::AllocationCount() - allocationsBefore) / REST_FRAMES
                                  : -1.0;
            heapKb = double(mallinfo2().uordblks + mallinfo2().hblkhd) / 1024.0;
            rssKb = double(ResidentKb());
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v) s += x;
        return v.empty() ? 0.0 : s / double(v.size());
    };
    state.counters["town"] = level + 1;
    state.counters["loading_frames"] = double(loading.size());
    state.counters["loading_p99_ms"] = Quantile(loading, 0.99);
    state.counters["cutting_frames"] = double(cutting.size());
    state.counters["cutting_mean_ms"] = mean(cutting);
    state.counters["cutting_p99_ms"] = Quantile(cutting, 0.99);
    state.counters["after_mean_ms"] = mean(after);
    state.counters["after_p99_ms"] = Quantile(after, 0.99);
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_play_frame_ms"] = worstPlay;
    const auto over = [](const std::vector<double>& v) {
        return double(std::count_if(v.begin(), v.end(), [](double x) { return x > 8.0; }));
    };
    state.counters["frames_over_8ms"] = over(loading) + over(cutting) + over(after);
    state.counters["loading_over_8ms"] = over(loading);
    state.counters["rest_allocations_per_frame"] = restAllocations;
    state.counters["rest_heap_mb"] = heapKb / 1024.0;
    state.counters["rest_rss_mb"] = rssKb / 1024.0;
}
BENCHMARK(BM_Town)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
