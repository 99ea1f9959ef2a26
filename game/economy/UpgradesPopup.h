#pragma once
// The upgrades panel ("Prefabs/Popups/UpgradesPopup"), opened from the start screen: the bank's
// coins and one UpgradeButton per meta-upgrade.
#include "game/presentation/PopUpBase.h"

class UpgradesPopup : public ZDCore::UI::PopUpBase {
public:
    static constexpr const char* POPUP_PATH = "Prefabs/Popups/UpgradesPopup";
    static UpgradesPopup* Show(Callback closedCallback = {});
};
