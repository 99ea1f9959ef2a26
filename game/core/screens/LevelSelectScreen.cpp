/*
 * A card's button reaches SelectLevel through its registered name. Once the checks pass, the work
 * runs in the callback given to the stage-load fade: it moves the progress, trims the screen stack
 * and restarts the flow, so a refused press changes nothing.
 */
#include "game/core/screens/LevelSelectScreen.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "game/core/Umbrella.h"
#include "game/core/flow/GameManager.h"
#include "game/core/flow/GameScreenManager.h"
#include "game/core/screens/ScreenManager.h"
#include "game/presentation/PopUpFullScreenFade.h"

void LevelSelectScreen::SelectLevel(int level) {
    if (level < 0) {
        eng::Log::Error("LevelSelectScreen: no level " + std::to_string(level));
        return;
    }
    ZDCore::GameCoreService* core = ZDCore::Umbrella::GameCore();
    if (!core) {
        eng::Log::Error("LevelSelectScreen: no progress service; the level cannot change");
        return;
    }
    // A press made while a fade is running is dropped, so a double tap does not start a second
    // restart.
    if (ZDCore::UI::PopUpFullScreenFade::IsAnyFadeRunning()) return;
    // The callback captures the level number and not this screen, which its own pops may destroy.
    ZDCore::UI::PopUpFullScreenFade::FadeAroundStageLoad([level] {
        auto& progress = ZDCore::Umbrella::GameCore()->ProgressManager();
        progress.OverrideLevel(level);
        progress.OverrideStage(0);
        // The restart replaces the top screen: leave one screen on the stack first.
        auto* screens = ZDUserInterface::ScreenManager::Instance();
        while (screens->GetScreenStackCount() > 1) screens->PopScreen();
        GameManager::Instance()->Restart();
    });
}

ZD_REGISTER_TYPE(LevelSelectScreen)
    .Base<ZDUserInterface::Screen>()
    .Method("SelectLevel", &LevelSelectScreen::SelectLevel);
