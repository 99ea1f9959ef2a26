#include "game/core/screens/StageCompleteScreen.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/flow/GameManager.h"

void StageCompleteScreen::ResetGame() {
    GameManager::Instance()->Restart();
}

ZD_REGISTER_TYPE(StageCompleteScreen)
    .Base<ZDUserInterface::Screen>()
    .Method("ResetGame", &StageCompleteScreen::ResetGame);
