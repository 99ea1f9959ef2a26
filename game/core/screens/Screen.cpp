#include "game/core/screens/Screen.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/screens/ScreenManager.h"

namespace ZDUserInterface {

void Screen::OnBackPressed() {
    ScreenManager::Instance()->PopScreen();
}
void Screen::OnBlackClicked() {
    ScreenManager::Instance()->PopScreen();
}

}  // namespace ZDUserInterface

ZD_REGISTER_TYPE(ZDUserInterface::Screen)
    .Method("OnBackPressed", &ZDUserInterface::Screen::OnBackPressed)
    .Method("OnBlackClicked", &ZDUserInterface::Screen::OnBlackClicked);
