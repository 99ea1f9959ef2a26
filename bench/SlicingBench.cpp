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

// The whole pipeline the game drives: a block object (mesh, renderer, kinematic body, box, slicer) cut
// through Slicer::Slice down to 64 or 512 pieces, one generation per frame, each frame a full engine
// frame (physics, deferred destroys). Figures per cut and per cube include building the pieces (objects,
// component copies, meshes, colliders) and the frames themselves.
#include "harness/TestEngine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slicing/Slicer.h"
#include "engine/slicing/SlicingSystem.h"

namespace {

void BM_SliceObjectThroughSlicer(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    const int workers = static_cast<int>(state.range(1));
    int halvings = 0;
    while ((1 << halvings) < pieces) ++halvings;
    eng::Log::SetEchoToStderr(false);
    zdtest::TestEngine engine;
    eng::SlicingSystem::Current()->SetWorkerCount(workers);
    eng::Mesh mesh(zdtest::MakeBox(), "Cube");
    eng::GameObject* root = eng::GameObject::Create("Cube root");
    const eng::Vector3 normals[3] = {eng::Vector3::up(), eng::Vector3::forward(), eng::Vector3::right()};
    size_t cuts = 0, made = 0;
    double seconds = 0;
    for (auto _ : state) {
        eng::GameObject* cube = eng::GameObject::Create("Cube", root->GetTransform());
        cube->AddComponent<eng::MeshFilter>()->SetSharedMesh(&mesh);
        cube->AddComponent<eng::MeshRenderer>();
        cube->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
        cube->AddComponent<eng::BoxCollider>();
        cube->AddComponent<eng::Slicer>();
        engine.Step(1);
        const auto start = std::chrono::steady_clock::now();
        std::vector<eng::GameObject*> generation{cube};
        for (int level = 0; level < halvings; ++level) {
            std::vector<eng::GameObject*> next;
            next.reserve(generation.size() * 2);
            for (eng::GameObject* piece : generation) {
                const eng::Plane plane(normals[level % 3], piece->GetComponent<eng::Renderer>()->WorldBounds().center);
                piece->GetComponent<eng::Slicer>()->Slice(plane, level, [&next](eng::GameObject* p, eng::GameObject* n) {
                    next.push_back(p);
                    next.push_back(n);
                });
                ++cuts;
            }
            engine.Step(1);
            generation = std::move(next);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        made = generation.size();
        for (eng::GameObject* piece : generation) eng::Object::Destroy(piece);
        engine.Step(1);
    }
    if (made != static_cast<size_t>(pieces)) state.SkipWithError("the cube did not end in the expected pieces");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["us_per_cut"] = benchmark::Counter(seconds * 1e6 / static_cast<double>(cuts));
    state.counters["us_per_cube"] = benchmark::Counter(seconds * 1e6 / iterations);
    state.counters["frames_per_cube"] = benchmark::Counter(halvings);
}
BENCHMARK(BM_SliceObjectThroughSlicer)
    ->ArgNames({"pieces", "workers"})
    ->ArgsProduct({{64, 512}, {0, 1, 4}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
