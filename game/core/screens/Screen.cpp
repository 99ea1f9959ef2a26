#include "game/core/screens/Screen.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/flow/GameScreenManager.h"
#include "game/core/screens/ScreenManager.h"

namespace ZDUserInterface {

namespace {

// A screen alone on the stack has nothing under it to go back to: popping it would leave the player
// without any interface. It gives way to the game screen instead (or stays, if it is that screen).
void GoBack(Screen* screen) {
    ScreenManager* screens = ScreenManager::Instance();
    if (screens->GetScreenStackCount() > 1) {
        screens->PopScreen();
        return;
    }
    const std::string game = GameScreenManager::GetScreenDir(GameScreenManager::ScreenID::GAME_SCREEN);
    const Screen* model = ScreenManager::GetScreenModel(game);
    if (!model || model->GetGameObject()->Name() == screen->TemplateName()) return;
    screens->ReplaceScreen(model);
}

}  // namespace

void Screen::OnBackPressed() {
    GoBack(this);
}
void Screen::OnBlackClicked() {
    GoBack(this);
}

}  // namespace ZDUserInterface

ZD_REGISTER_TYPE(ZDUserInterface::Screen)
    .Method("OnBackPressed", &ZDUserInterface::Screen::OnBackPressed)
    .Method("OnBlackClicked", &ZDUserInterface::Screen::OnBlackClicked);
