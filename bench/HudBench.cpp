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
#include "game/core/screens/GameScreen.h"
#include "game/progression/Experience.h"
#include "game/progression/ScoreManager.h"
#include "game/progression/ui/ObjectCustomisationScreen.h"
#include "game/progression/customisation/ObjectCustomisationManager.h"
#include "game/economy/SimpleBank.h"
#include "engine/object/Transform.h"

using ZDUserInterface::ScreenManager;

namespace {

constexpr int TOWN_OBJECTS = 20000;

eng::Transform* FindChild(eng::Transform* t, const std::string& name) {
    for (int i = 0; i < t->ChildCount(); ++i) {
        eng::Transform* c = t->GetChild(i);
        if (c->GetGameObject()->Name().rfind(name, 0) == 0) return c;
        if (eng::Transform* d = FindChild(c, name)) return d;
    }
    return nullptr;
}

struct Town {
    std::unique_ptr<eng::Engine> engine;
    /// `progress`: the game screen keeps its progress strip (score, level bar, timer, wardrobe
    /// button); without it the screen is as it was before the strip.
    explicit Town(bool hud, bool targets, bool progress = true) {
        eng::EngineConfig c;
        c.headless = true;
        engine = std::make_unique<eng::Engine>(c);
        ScreenManager::ResetForTests();
        ZDGameplay::ResourcesManager::ResetForTests();
        PlayerManager::ResetForTests();
        ZDGameplay::ScoreManager::ResetForTests();
        ZDGameplay::ExperienceManager::ResetForTests();
        ZDGameplay::ObjectCustomisationManager::ResetForTests();
        ZDGameplay::SimpleBank::ResetForTests();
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
            ZDUserInterface::Screen* screen = GameScreenManager::PushScreen(GameScreenManager::ScreenID::GAME_SCREEN);
            if (!progress && screen)
                if (eng::Transform* strip = FindChild(screen->GetTransform(), "ProgressHud"))
                    eng::Object::DestroyImmediate(strip->GetGameObject());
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

// The progress strip's share: the same frame without it, and with it while the score and the level
// bar change every frame (a piece swallowed a frame) and the clock runs.
void BM_TownFrameProgressStrip(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    Town town(true, true, mode != 0);
    for (auto _ : state) {
        if (mode == 2) {
            ZDGameplay::ScoreManager::Instance()->AddScore(10);
            ZDGameplay::ExperienceManager::Instance()->GiveXP(1);
        }
        town.engine->Frame(1.0f / 60);
    }
}
BENCHMARK(BM_TownFrameProgressStrip)->ArgName("strip_0none_1idle_2changing")->Arg(0)->Arg(1)->Arg(2)
    ->Unit(benchmark::kMicrosecond);

// The shop panel open, and the wardrobe open over the town (its tabs and six item buttons): each
// against the frame without HUD.
void BM_TownFrameShopOrWardrobeOpen(benchmark::State& state) {
    Town town(true, true);
    if (state.range(0) == 0) {
        if (auto* game = dynamic_cast<GameScreen*>(ScreenManager::Instance()->GetCurrentScreen())) game->OpenShop();
    } else {
        ScreenManager::Instance()->PushScreen(ZDGameplay::ObjectCustomisationScreen::SCREEN_PATH);
    }
    town.engine->Frame(1.0f / 60);
    town.engine->Frame(1.0f / 60);
    for (auto _ : state) town.engine->Frame(1.0f / 60);
}
BENCHMARK(BM_TownFrameShopOrWardrobeOpen)->ArgName("0shop_1wardrobe")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
