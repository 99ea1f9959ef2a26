#pragma once
#include "engine/object/Ref.h"
#include "game/core/screens/Screen.h"

namespace eng {
class GameObject;
}

/// The first screen. It starts the game on its first frame (so it shows for a single frame) unless
/// the flow has its menu due (GameManager::MenuDue): then it shows the menu, whose play button
/// starts the game and whose upgrades button opens the upgrades panel.
class StartScreen : public ZDUserInterface::Screen {
public:
    void Start() override;
    void OnPlayPressed();
    void OnUpgradesPressed();
    bool MenuShown() const { return m_menuShown; }
    void Reflect(eng::FieldVisitor& v) override;

    /// The menu's root, hidden in the template.
    eng::Ref<eng::GameObject> m_menu;

private:
    bool m_menuShown = false;
    bool m_started = false;
};
