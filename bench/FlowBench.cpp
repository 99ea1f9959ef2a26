// Cost of a screen change: the game screen's template copied under the root canvas, the screen it
// replaces destroyed at the end of the frame; against an empty frame of the same engine.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/content/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "game/core/flow/GameScreenManager.h"
#include "game/core/screens/ScreenManager.h"
#include "game/economy/ResourcesManager.h"

using ZDUserInterface::ScreenManager;

namespace {

struct Flow {
    std::unique_ptr<eng::Engine> engine;
    Flow() {
        eng::EngineConfig c;
        c.headless = true;
        engine = std::make_unique<eng::Engine>(c);
        ScreenManager::ResetForTests();
        ZDGameplay::ResourcesManager::ResetForTests();
        eng::GameObject* canvas = eng::GameObject::Create("Canvas");
        eng::Canvas* root = canvas->AddComponent<eng::Canvas>();
        canvas->AddComponent<eng::CanvasScaler>()->SetReferenceResolution({1242, 2208});
        ScreenManager::Instance()->SetRootCanvas(root);
        ZDGameplay::ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
        ScreenManager::Instance()->PushScreen(
            GameScreenManager::GetScreenDir(GameScreenManager::ScreenID::START_SCREEN));
        engine->Frame(1.0f / 60);
    }
};

void BM_FlowEmptyFrame(benchmark::State& state) {
    Flow flow;
    for (auto _ : state) flow.engine->Frame(1.0f / 60);
}
BENCHMARK(BM_FlowEmptyFrame);

// Game screen, then game over, one change per frame (templates cached after the first load).
void BM_ScreenReplacePerFrame(benchmark::State& state) {
    Flow flow;
    const std::string game = GameScreenManager::GetScreenDir(GameScreenManager::ScreenID::GAME_SCREEN);
    const std::string over = GameScreenManager::GetScreenDir(GameScreenManager::ScreenID::GAME_OVER);
    bool toGame = true;
    for (auto _ : state) {
        ScreenManager::Instance()->ReplaceScreen(toGame ? game : over);
        toGame = !toGame;
        flow.engine->Frame(1.0f / 60);
    }
    state.counters["objects_live"] = static_cast<double>(flow.engine->ObjectCount());
}
BENCHMARK(BM_ScreenReplacePerFrame);

}  // namespace
