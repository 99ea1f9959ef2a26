// Cutting a unit cube down to 512 pieces (three halvings along each axis, 511 cuts), the way wall cubes
// are cut: every piece of one generation is cut in the same frame, and the next generation waits for
// the results. Figures: microseconds per cut and per cube, with the work inline on the main thread
// (the baseline, and the browser build), on 1 worker and on 4 workers; and main_us_per_cut, what a cut
// costs the main thread itself (submitting, delivering, freeing the old pieces), which is what the
// workers save the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/slicing/MeshCut.h"
#include "engine/slicing/SliceWorkerPool.h"
#include "engine/slicing/SliceTestMeshes.h"

namespace {

constexpr int HALVINGS = 9;  // 2^9 = 512 pieces

void BM_SliceCubeTo512(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    // The bound only guards the queue; here one generation (up to 256 cuts) is submitted at once and must
    // all go to the workers for the figure to measure them.
    eng::SliceWorkerPool pool(workers, 512);
    const eng::MeshData cube = zdtest::MakeBox();
    const eng::Vector3 normals[3] = {eng::Vector3::up(), eng::Vector3::forward(), eng::Vector3::right()};
    size_t cuts = 0, pieces = 0;
    double seconds = 0, waiting = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::shared_ptr<eng::MeshData>> generation{std::make_shared<eng::MeshData>(cube)};
        for (int level = 0; level < HALVINGS; ++level) {
            std::vector<std::shared_ptr<eng::MeshData>> next;
            next.reserve(generation.size() * 2);
            for (auto& piece : generation) {
                auto result = std::make_shared<eng::MeshCutResult>();
                const eng::Plane plane(normals[level % 3], piece->ComputeBounds().center);
                pool.Submit([piece, result, plane] { *result = eng::CutConvexMesh(*piece, plane, {.capSubmesh = 1}); },
                            [&next, result](std::exception_ptr) {
                                next.push_back(std::make_shared<eng::MeshData>(std::move(result->positive)));
                                next.push_back(std::make_shared<eng::MeshData>(std::move(result->negative)));
                            });
                ++cuts;
            }
            const auto waitStart = std::chrono::steady_clock::now();
            pool.WaitIdle();  // let the workers do all of it: Deliver would otherwise help on this thread
            waiting += std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count();
            pool.Deliver();
            generation = std::move(next);
        }
        pieces = generation.size();
        benchmark::DoNotOptimize(generation.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (pieces != 512) state.SkipWithError("expected 512 pieces");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["us_per_cut"] = benchmark::Counter(seconds * 1e6 / static_cast<double>(cuts));
    state.counters["main_us_per_cut"] = benchmark::Counter((seconds - waiting) * 1e6 / static_cast<double>(cuts));
    state.counters["us_per_cube"] = benchmark::Counter(seconds * 1e6 / iterations);
    state.counters["cuts_per_cube"] = benchmark::Counter(static_cast<double>(cuts) / iterations);
}
BENCHMARK(BM_SliceCubeTo512)->ArgName("workers")->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
