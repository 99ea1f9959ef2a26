// Frame cost of inert objects and of updating behaviours; object creation and destruction.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"

using namespace eng;

namespace {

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
    engine->Frame(1.0f / 60.0f);
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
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
        objects.clear();
        engine->Frame(1.0f / 60.0f);
    }
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10000.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateDestroy10k)->Unit(benchmark::kMillisecond);

}  // namespace
