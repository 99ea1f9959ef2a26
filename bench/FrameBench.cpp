// Frame cost of inert objects and of updating behaviours; object creation and destruction.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"

using namespace eng;

namespace {

// Measures frames on a headless engine against three loads: nothing, components without a
// per-frame callback, and behaviours that count their updates. Each benchmark makes its own engine
// first and only then creates objects, since creation takes no engine argument. The frame
// benchmarks build their scene once and time bare frames, so the empty frame is the baseline for
// the others. The destruction benchmarks queue their Destroy calls and then run a frame that
// carries them out.
struct Inert : Component {
    int value = 0;
};

struct Ticker : Behaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
};

std::unique_ptr<Engine> MakeEngine() {
    EngineConfig c;
    c.headless = true;
    c.installModules = false;
    return std::make_unique<Engine>(c);
}

void BM_EmptyFrame(benchmark::State& state) {
    auto engine = MakeEngine();
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

// 20,000 objects whose components override no per-frame callback.
void BM_FrameInertObjects(benchmark::State& state) {
    auto engine = MakeEngine();
    for (int i = 0; i < 20000; ++i) GameObject::Create("inert")->AddComponent<Inert>();
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
    state.counters["objects"] = 20000;
}
BENCHMARK(BM_FrameInertObjects);

// 1,000 updating behaviours among 20,000 inert objects.
void BM_FrameUpdatingBehaviours(benchmark::State& state) {
    auto engine = MakeEngine();
    for (int i = 0; i < 20000; ++i) GameObject::Create("inert")->AddComponent<Inert>();
    for (int i = 0; i < 1000; ++i) GameObject::Create("ticker")->AddComponent<Ticker>();
    // Runs the first frame outside the timed loop, so that one-time start work does not count
    // towards the per-frame cost.
    engine->Frame(1.0f / 60.0f);
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
    // Rate and invert together turn the count into seconds per item: 100 iterations in 0.2 s give
    // 0.2 / 100,000 = 2 µs. The whole frame is divided, so the share of the inert objects is
    // included.
    state.counters["per_behaviour"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000.0,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameUpdatingBehaviours);

void BM_CreateDestroy10k(benchmark::State& state) {
    auto engine = MakeEngine();
    std::vector<GameObject*> objects;
    objects.reserve(10000);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            GameObject* go = GameObject::Create("o");
            go->AddComponent<Inert>();
            objects.push_back(go);
        }
        for (GameObject* go : objects) Object::Destroy(go);
        // Drops the pointers before the frame that destroys their objects; the reserved capacity
        // stays for the next iteration.
        objects.clear();
        engine->Frame(1.0f / 60.0f);
    }
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10000.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateDestroy10k)->Unit(benchmark::kMillisecond);

// Destroying half of 20,000 updating behaviours in one frame: the Destroy calls and the frame that
// carries them out. Arg 0: the objects are roots; arg 1: they are blocks under 100 walls.
void BM_Destroy10000Of20000UpdatingBehaviours(benchmark::State& state) {
    const bool underWalls = state.range(0) == 1;
    auto engine = MakeEngine();
    std::vector<GameObject*> objects;
    for (auto _ : state) {
        objects.clear();
        std::vector<GameObject*> walls;
        if (underWalls)
            for (int w = 0; w < 100; ++w) walls.push_back(GameObject::Create("wall"));
        for (int i = 0; i < 20000; ++i) {
            // Index modulo 100 puts 200 blocks under each wall and keeps parity: block 102 goes to
            // wall 2. Destroying the even blocks therefore empties the even walls and leaves the
            // odd ones full.
            GameObject* go = GameObject::Create("block", underWalls ? walls[size_t(i % 100)]->GetTransform() : nullptr);
            go->AddComponent<Ticker>();
            objects.push_back(go);
        }
        engine->Frame(1.0f / 60.0f);  // Start and the first Update
        auto t0 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < objects.size(); i += 2) Object::Destroy(objects[i]);
        engine->Frame(1.0f / 60.0f);
        engine->Frame(1.0f / 60.0f);  // the survivors' next Update, over the compacted list
        auto t1 = std::chrono::steady_clock::now();
        // Manual time is given in seconds and covers only the Destroy calls and the two frames
        // after them, not the setup or the cleanup.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        // Removes the surviving odd blocks and the walls untimed, so that the next iteration does
        // not start with leftovers.
        for (size_t i = 1; i < objects.size(); i += 2) Object::Destroy(objects[i]);
        for (GameObject* w : walls) Object::Destroy(w);
        engine->Frame(1.0f / 60.0f);
    }
    state.counters["destroyed"] = 10000;
}
BENCHMARK(BM_Destroy10000Of20000UpdatingBehaviours)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
