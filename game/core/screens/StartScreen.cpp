/*
 * Start either begins the game at once or reveals the menu, whose button handlers share m_started
 * with it, so one screen starts the game at most once.
 */
#include "game/core/screens/StartScreen.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/core/flow/GameManager.h"
#include "game/economy/UpgradesPopup.h"

void StartScreen::Start() {
    if (!GameManager::Instance()->MenuDue()) {
        OnPlayPressed();
        return;
    }
    m_menuShown = true;
    if (eng::GameObject* menu = m_menu.Get()) menu->SetActive(true);
}

void StartScreen::OnPlayPressed() {
    if (m_started) return;  // the screen is going: a second tap starts nothing more
    // Set before StartGame, so a call that comes back here while it runs returns at the check
    // above.
    m_started = true;
    GameManager::Instance()->StartGame();
}

void StartScreen::OnUpgradesPressed() {
    if (!m_started) UpgradesPopup::Show();
}

void StartScreen::Reflect(eng::FieldVisitor& v) {
    v.Field("m_menu", m_menu);
}

ZD_REGISTER_TYPE(StartScreen)
    .Base<ZDUserInterface::Screen>()
    .Method("OnPlayPressed", &StartScreen::OnPlayPressed)
    .Method("OnUpgradesPressed", &StartScreen::OnUpgradesPressed);
