// What the creature costs per frame with the Playground running: the joystick, the controller and
// the walking camera on their own (their calls timed directly, the frame around them left out),
// and whole frames of the Playground with the finger steering, against the same frames with the
// finger off; and the feast, where the creature swallows 684 pieces of rubble on its way.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/base/Screen.h"
#include "engine/content/SceneManager.h"
#include "engine/input/InputInjector.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"
#include "game/economy/ResourcesManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/TouchArea.h"
#include "game/player/VirtualJoystick.h"
#include "game/core/flow/GameManager.h"
#include "game/core/screens/ScreenManager.h"
#include "game/presentation/FrameTaskHelper.h"

namespace {

constexpr float DT = 1.0f / 60.0f;

struct Playground {
    std::unique_ptr<eng::Engine> engine;
    PlayerMovement* player = nullptr;
    ZDGameplay::VirtualJoystick* stick = nullptr;
    int frame = 0;

    explicit Playground(const char* scene) {
        ZDGameplay::ResourcesManager::ResetForTests();
        ZDUserInterface::ScreenManager::ResetForTests();
        GameManager::ResetForTests();
        PlayerManager::ResetForTests();
        FrameTaskHelper::ResetForTests();
        eng::EngineConfig c;
        c.headless = true;
        engine = std::make_unique<eng::Engine>(c);
        eng::SceneManager::LoadSceneNow(scene);
        for (int i = 0; i < 5; ++i) engine->Frame(DT);
        eng::GameObject* creature = eng::GameObject::Find("Creature(Clone)");
        if (!creature) creature = eng::GameObject::Find("Creature");
        if (creature) {
            player = creature->GetComponent<PlayerMovement>();
            stick = creature->GetComponent<ZDGameplay::VirtualJoystick>();
        }
    }
    ~Playground() { eng::InputInjector::Clear(); }
    /// The finger goes down in the middle of the lower half.
    void Press() {
        eng::InputInjector::Press(0, Centre());
        engine->Frame(DT);
    }
    static eng::Vector2 Centre() {
        return {eng::Screen::Width() * 0.5f, eng::Screen::Height() * 0.3f};
    }
    /// A finger circling 0.2 screen widths round the press point: the creature walks in circles.
    eng::Vector2 Circle() {
        const float a = static_cast<float>(frame++) * 0.05f;
        const float r = eng::Screen::Width() * 0.2f;
        return Centre() + eng::Vector2(std::cos(a) * r, std::sin(a) * r);
    }
};

// The joystick's update, the controller's physics step and frame (state machine, move and turn,
// walking camera), timed as direct calls: the creature's own cost per frame.
void BM_CreatureControlsPerFrame(benchmark::State& state) {
    Playground pg("Playground");
    if (!pg.player || !pg.stick) {
        state.SkipWithError("no creature in the Playground");
        return;
    }
    pg.Press();
    double spent = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        eng::InputInjector::Move(0, pg.Circle());
        state.PauseTiming();
        pg.engine->Frame(DT);  // the rest of the frame: input poll, physics, rendering off
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        pg.stick->Update();
        pg.player->FixedUpdate();
        pg.player->Update();
        spent += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    state.counters["controls_us_per_frame"] = spent / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_CreatureControlsPerFrame)->Unit(benchmark::kMicrosecond);

// Whole Playground frames (headless): arg 1 steers the creature in circles, 0 leaves it idle.
void BM_PlaygroundFrame(benchmark::State& state) {
    Playground pg("Playground");
    const bool steer = state.range(0) != 0;
    if (steer) pg.Press();
    for (auto _ : state) {
        if (steer) eng::InputInjector::Move(0, pg.Circle());
        pg.engine->Frame(DT);
    }
    state.counters["objects"] = static_cast<double>(pg.engine->ObjectCount());
}
BENCHMARK(BM_PlaygroundFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The feast: the creature walks up a road of 684 rubble pieces and swallows them (each a body
// leaving the world, a flight task, an event); frames from the first touch until the road is eaten.
void BM_FeastFrame(benchmark::State& state) {
    int64_t frames = 0;
    double swallowed = 0, spentMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pg = std::make_unique<Playground>("PlaygroundFeast");
        eng::InputInjector::Press(0, Playground::Centre());
        pg->engine->Frame(DT);
        eng::InputInjector::Move(0, Playground::Centre() + eng::Vector2(0, eng::Screen::Width() * 0.35f));
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i) pg->engine->Frame(DT);
        spentMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        frames += 200;
        state.PauseTiming();
        if (pg->player) swallowed += pg->player->CollectedGarbage();
        pg.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_frame"] = spentMs / static_cast<double>(frames ? frames : 1);
    state.counters["swallowed_per_run"] = swallowed / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FeastFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
