/*
 * Opens the upgrades panel from its prefab path, passing the closed callback along.
 */
#include "game/economy/UpgradesPopup.h"

#include "engine/content/TypeRegistry.h"

UpgradesPopup* UpgradesPopup::Show(Callback closedCallback) {
    return ShowPopup<UpgradesPopup>(POPUP_PATH, std::move(closedCallback));
}

ZD_REGISTER_TYPE(UpgradesPopup).Base<ZDCore::UI::PopUpBase>();
