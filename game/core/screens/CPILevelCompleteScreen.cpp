/*
 * Reloads the scene when the continue action, registered below under its method name, is called.
 */
#include "game/core/screens/CPILevelCompleteScreen.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/levels/SceneHelper.h"

void CPILevelCompleteScreen::PressedContinue() {
    ZDGameplay::SceneHelper::ReloadScene();
}

ZD_REGISTER_TYPE(CPILevelCompleteScreen).Method("PressedContinue", &CPILevelCompleteScreen::PressedContinue);
