// The HUD's per-frame cost over a town-sized scene (20,000 objects, as many as a town's wall
// blocks): the game screen with its markers and edge arrows, against the same scene without it.
// The markers look for the skip and shop by tag every 30 frames until they find them; "searching"
// is a town without them (the worst case), "found" one with them.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameplayEvents.h"
#include "game/core/flow/GameScreenManager.h"
#include "game/core/screens/ScreenManager.h"
#include "game/economy/ResourcesManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovementBase.h"

using ZDUserInterface::ScreenManager;

namespace {

constexpr int TOWN_OBJECTS = 20000;

struct Town {
    std::unique_ptr<eng::Engine> engine;
    explicit Town(bool hud, bool targets) {
        eng::EngineConfig c;
        c.headless = true;
        engine = std::make_unique<eng::Engine>(c);
        ScreenManager::ResetForTests();
        ZDGameplay::ResourcesManager::ResetForTests();
        PlayerManager::ResetForTests();
        eng::GameObject* cam = eng::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<eng::Camera>();
        cam->GetTransform()->SetPosition({0, 30, -30});
        cam->GetTransform()->SetEulerAngles({45, 0, 0});
        for (int i = 0; i < TOWN_OBJECTS; ++i)
            eng::GameObject::Create("Block")->GetTransform()->SetPosition(
                {static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        if (targets) {
            eng::GameObject::Create("Skip")->SetTag("Skip");
            eng::GameObject* shop = eng::GameObject::Create("Shop");
            shop->SetTag("Factory");
            shop->GetTransform()->SetPosition({300, 0, 300});
        }
        eng::GameObject* creature = eng::GameObject::Create("Creature");
        creature->AddComponent<PlayerMovementBase>();  // counts the pieces it carries
        PlayerManager::Instance()->SetPlayerTransform(creature->GetTransform());
        if (hud) {
            eng::GameObject* canvas = eng::GameObject::Create("Canvas");
            canvas->AddComponent<eng::RectTransform>();
            eng::Canvas* root = canvas->AddComponent<eng::Canvas>();
            canvas->AddComponent<eng::CanvasScaler>()->SetReferenceResolution({1242, 2208});
            ScreenManager::Instance()->SetRootCanvas(root);
            ZDGameplay::ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
            GameScreenManager::PushScreen(GameScreenManager::ScreenID::GAME_SCREEN);
        }
        engine->Frame(1.0f / 60);
        GameplayEvents::SendBlockCollectedEvent();  // carrying: the skip's arrow shows
        engine->Frame(1.0f / 60);
    }
};

void BM_TownFrameWithoutHud(benchmark::State& state) {
    Town town(false, true);
    for (auto _ : state) town.engine->Frame(1.0f / 60);
}
BENCHMARK(BM_TownFrameWithoutHud)->Unit(benchmark::kMicrosecond);

void BM_TownFrameWithHud(benchmark::State& state) {
    Town town(true, state.range(0) != 0);
    for (auto _ : state) town.engine->Frame(1.0f / 60);
}
BENCHMARK(BM_TownFrameWithHud)->ArgName("targets_found")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
