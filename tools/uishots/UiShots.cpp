// zd_uishots OUT_DIR [--window WxH]: offscreen screenshots of the game's pop-ups, HUD markers and
// screens over the first town, for the docs: the settings and information pop-ups, an edge arrow to the skip with the
// carried-pieces label, the shopkeeper's speech bubble with the shop, and the level-select,
// level-complete, stage-complete and game-over screens. Each is taken as a player would see it, after
// its animation; names carry the window size when one is given (ui_level_complete_540x1170.png).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/content/SceneManager.h"
#include "engine/object/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/CommandLine.h"
#include "engine/runtime/Engine.h"
#include "game/core/GameplayEvents.h"
#include "game/core/screens/Screen.h"
#include "game/core/screens/ScreenManager.h"
#include "game/player/PlayerManager.h"
#include "game/presentation/GameScreenMarkers.h"
#include "game/presentation/PopUpBase.h"
#include "game/presentation/PopUpInfo.h"
#include "game/presentation/PopUpSettings.h"
#include "game/core/screens/GameScreen.h"
#include "game/player/PlayerMovement.h"
#include "game/progression/Cosmetics.h"
#include "game/progression/customisation/ObjectCustomisationManager.h"
#include "game/progression/popups/PopUpProgressReward.h"
#include "game/progression/ui/ObjectCustomisationScreen.h"

namespace {

bool StepUntil(eng::Engine& engine, const std::function<bool()>& done) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) return false;
        engine.Frame(1.0f / 60.0f);
    }
    return true;
}

void Step(eng::Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60.0f);
}

bool InPlay() {
    auto* screens =
        ZDUserInterface::ScreenManager::Exist() ? ZDUserInterface::ScreenManager::Instance() : nullptr;
    auto* top = screens ? screens->GetCurrentScreen() : nullptr;
    if (!top || top->TemplateName() != "GameScreen") return false;
    return eng::GameObject::Find("FakeSplashScreen") == nullptr;
}

/// What a player keeps: the level-complete card with the town's score and XP, the reward offer
/// with its bar full, the wardrobe, and the creature in two skins in the town.
bool ProgressionShots(eng::Engine& engine, const std::function<void(std::string)>& shot) {
    using namespace ZDGameplay;
    auto* screens = ZDUserInterface::ScreenManager::Instance();
    while (screens->GetScreenStackCount() > 1) screens->PopScreen();
    if (auto* game = dynamic_cast<GameScreen*>(screens->GetCurrentScreen())) game->CloseShop();
    // A closer look at the creature for the skins: the walking camera comes down to half its height.
    PlayerMovement* creature = eng::GameObject::FindObjectOfType<PlayerMovement>();
    const eng::Vector3 offset = creature ? creature->m_camFollowOffset : eng::Vector3();
    auto closeUp = [&](bool on) {
        if (!creature) return;
        creature->m_camFollowOffset = on ? offset * 0.45f : offset;
        creature->ControlStop();
        Step(engine, 90);
    };
    closeUp(true);
    shot("town_skin_grape.png");
    closeUp(false);
    // A town's end: pieces swallowed, then the level's end as the flow sends it.
    for (int i = 0; i < 160; ++i) GameplayEvents::SendBlockCollectedEvent();
    GameplayEvents::SendLevelEndingEvent();
    if (!screens->PushScreen("Prefabs/Screens/LevelCompleteScreen")) return false;
    Step(engine, 50);
    shot("ui_level_complete_progress.png");
    Step(engine, 160);  // the offer opens and its bar fills
    shot("popup_progress_reward.png");
    if (auto* offer = eng::GameObject::FindObjectOfType<PopUpProgressReward>()) offer->OnClaimPressed();
    Step(engine, 120);
    screens->PopScreen();
    GameplayEvents::SendBeginVomitingEvent();  // the stand-in pieces leave the belly's count
    GameplayEvents::SendFinishedVomitingEvent();
    Step(engine, 10);
    ObjectCustomisationManager* wardrobe = ObjectCustomisationManager::Instance();
    wardrobe->ItemPurchased(wardrobe->FindItem("party_hat"));
    if (!screens->PushScreen(ObjectCustomisationScreen::SCREEN_PATH)) return false;
    Step(engine, 40);
    shot("ui_wardrobe.png");
    screens->PopScreen();
    Step(engine, 10);
    CosmeticManager::Instance()->UnlockItemWithClientID("tiger", true);
    wardrobe->ItemPurchased(wardrobe->FindItem("crown"));
    wardrobe->ItemPurchased(wardrobe->FindItem("ruby_spikes"));
    wardrobe->ItemPurchased(wardrobe->FindItem("shades"));
    Step(engine, 120);  // the level-up banner goes
    closeUp(true);
    shot("town_skin_tiger.png");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    eng::RenderSystem::DefineFlags();
    std::string error;
    if (!eng::CommandLine::Parse(argc, argv, error) || eng::CommandLine::Positional().size() != 1) {
        std::fprintf(stderr, "usage: zd_uishots OUT_DIR [--window WxH]%s%s\n", error.empty() ? "" : ": ",
                     error.c_str());
        return 2;
    }
    const std::string out = eng::CommandLine::Positional()[0];
    const std::string suffix = eng::CommandLine::Has("window") ? "_" + *eng::CommandLine::Get("window") : "";
    std::filesystem::create_directories(out);
    const std::string data = (std::filesystem::temp_directory_path() / "zd_uishots_data").string();
    std::filesystem::remove_all(data);

    eng::EngineConfig config;
    config.headless = false;
    config.offscreen = true;
    config.dataDir = data;
    eng::Engine engine(config);
    auto* render = engine.GetSystem<eng::RenderSystem>();
    if (!render || !render->IsRendering()) {
        std::fprintf(stderr, "zd_uishots: no offscreen rendering: %s\n",
                     render ? render->StartError().c_str() : "no render system");
        return 1;
    }
    if (!eng::SceneManager::LoadSceneNow("Boot") || !StepUntil(engine, InPlay)) {
        std::fprintf(stderr, "zd_uishots: the game never reached play\n");
        return 1;
    }
    Step(engine, 30);
    auto shot = [&](std::string name) {
        name.insert(name.rfind('.'), suffix);
        render->RequestScreenshot(out + "/" + name);
        Step(engine, 2);
        std::printf("%s/%s\n", out.c_str(), name.c_str());
    };

    // The settings pop-up over the town, as its button opens it.
    auto* settings =
        ZDCore::UI::PopUpBase::ShowPopup<ZDCore::UI::PopUpSettings>(ZDCore::UI::PopUpSettings::POPUP_PATH);
    Step(engine, 40);
    shot("popup_settings.png");
    if (settings) settings->Close();
    Step(engine, 40);

    // The information pop-up, as the offline buttons open it.
    auto* info = ZDCore::UI::PopUpInfo::Show({}, "");
    Step(engine, 40);
    shot("popup_info.png");
    if (info) info->Close();
    Step(engine, 40);

    // The skip off screen while the creature carries rubble. Without a skip in the stage, one
    // stands in far to the side.
    eng::Transform* skip = ZDCore::UI::GameScreenMarkers::FindTagged("Skip");
    if (!skip) {
        eng::GameObject* stand = eng::GameObject::Create("SkipStandIn");
        stand->SetTag("Skip");
        stand->GetTransform()->SetPosition({60, 0, 10});
        skip = stand->GetTransform();
    }
    if (!PlayerManager::Instance()->GetPlayerTransform()) {
        eng::GameObject* creature = eng::GameObject::Create("CreatureStandIn");
        PlayerManager::Instance()->SetPlayerTransform(creature->GetTransform());
    }
    for (int i = 0; i < 7; ++i) GameplayEvents::SendBlockCollectedEvent();
    Step(engine, 120);
    shot("hud_indicator.png");

    // The shopkeeper's greeting when the shop opens.
    GameplayEvents::SendShopOpenedEvent();
    Step(engine, 90);
    shot("hud_shopkeeper_bubble.png");

    // The screens, each pushed over the game screen and shot once it has faded in.
    auto* screens = ZDUserInterface::ScreenManager::Instance();
    const char* const names[][2] = {{"LevelSelectScreen", "ui_level_select.png"},
                                    {"LevelCompleteScreen", "ui_level_complete.png"},
                                    {"StageCompleteScreen", "ui_stage_complete.png"},
                                    {"GameOverScreen", "ui_game_over.png"}};
    for (const auto& n : names) {
        if (!screens->PushScreen(std::string("Prefabs/Screens/") + n[0])) {
            std::fprintf(stderr, "zd_uishots: no screen %s\n", n[0]);
            return 1;
        }
        Step(engine, 30);
        shot(n[1]);
        screens->PopScreen();
        Step(engine, 5);
    }
    if (!ProgressionShots(engine, shot)) return 1;
    engine.Shutdown();
    return render->FailedScreenshots() == 0 ? 0 : 1;
}
