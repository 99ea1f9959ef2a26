#include "game/core/screens/LevelCompleteScreen.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/flow/GameManager.h"

void LevelCompleteScreen::ResetGame() {
    GameManager::Instance()->Restart();
}

ZD_REGISTER_TYPE(LevelCompleteScreen)
    .Base<ZDUserInterface::Screen>()
    .Method("ResetGame", &LevelCompleteScreen::ResetGame);
