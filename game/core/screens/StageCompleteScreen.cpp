#include "game/core/screens/StageCompleteScreen.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/flow/GameManager.h"
#include "game/presentation/PopUpFullScreenFade.h"

void StageCompleteScreen::ResetGame() {
    // The next stage comes in behind a full-screen fade. A second press while it fades does nothing.
    if (ZDCore::UI::PopUpFullScreenFade::IsAnyFadeRunning()) return;
    ZDCore::UI::PopUpFullScreenFade::FadeAroundStageLoad([] { GameManager::Instance()->Restart(); });
}

ZD_REGISTER_TYPE(StageCompleteScreen)
    .Base<ZDUserInterface::Screen>()
    .Method("ResetGame", &StageCompleteScreen::ResetGame);
