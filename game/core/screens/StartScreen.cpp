/*
 * Hands control to GameManager as soon as this screen's Start runs.
 */
#include "game/core/screens/StartScreen.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/flow/GameManager.h"

void StartScreen::Start() {
    GameManager::Instance()->StartGame();
}

ZD_REGISTER_TYPE(StartScreen).Base<ZDUserInterface::Screen>();
