/*
 * Swaps the current screen for START_SCREEN; registering ResetGame by name lets content call it
 * without C++ wiring.
 */
#include "game/core/screens/GameOverScreen.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/flow/GameScreenManager.h"

void GameOverScreen::ResetGame() {
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
}

ZD_REGISTER_TYPE(GameOverScreen)
    .Base<ZDUserInterface::Screen>()
    .Method("ResetGame", &GameOverScreen::ResetGame);
