// Heap allocations of a resting frame of play: town 1 from the Boot scene, headless, left alone
// once cut (nothing moves, the creature stands, the HUD is still). Every operator new of the
// process is counted (AllocationCount.h).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "AllocationCount.h"
#include "engine/content/SceneManager.h"
#include "game/destruction/SliceableManager.h"
#include "harness/TestEngine.h"

namespace {

void BM_RestingTownFrameAllocations(benchmark::State& state) {
    double perFrame = 0, frames = 0;
    for (auto _ : state) {
        const std::string dir = zdtest::MakeTempDir("zdalloc");
        {
            zdtest::TestEngine e(0.02f, true, dir);
            if (!eng::SceneManager::LoadSceneNow("Boot")) {
                state.SkipWithError("no Boot scene");
                break;
            }
            e.Step(1500);  // the town loads, is cut and settles
            const int n = 500;
            const uint64_t before = zdbench::AllocationCount();
            e.Step(n);
            perFrame = double(zdbench::AllocationCount() - before) / n;
            frames = n;
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    state.counters["frames"] = frames;
    state.counters["allocations_per_frame"] = perFrame;
}
BENCHMARK(BM_RestingTownFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
