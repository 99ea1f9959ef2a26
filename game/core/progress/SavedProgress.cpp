/*
 * Builds a one-line text of the progress from stored values. The counters, coins and shop
 * purchases are read through the given store, the cash straight from the preference store; absent
 * counters, cash and coins show as 0.
 */
#include "game/core/progress/SavedProgress.h"

#include "game/core/flow/GameManager.h"
#include "game/core/savedata/PreferenceStoreExtension.h"
#include "game/core/savedata/SaveDataManager.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopLevels.h"

namespace SavedProgress {

std::string Describe(const ZDCore::SaveData::SaveDataManager& store) {
    // Also picks the town whose purchases are listed below, so the line shows the current level's
    // shop alone.
    const int level = store.GetInt("progress_manager_level_index", "", 0);
    std::string text = "level=" + std::to_string(level);
    text += " stage=" + std::to_string(store.GetInt("progress_manager_stage_index", "", 0));
    text += " cash=" + std::to_string(PreferenceStoreExtension::GetLong(
                           std::string(ZDGameplay::ResourcesManager::PREFS_RESOURCE) + GameManager::PLAYER_CASH, 0));
    text += " coins=" + std::to_string(store.GetLong("simple_bank_money", "", 0));
    text += " shop=";
    for (int t = 0; t < ShopLevels::UPGRADE_COUNT; ++t) {
        const auto type = static_cast<ShopUpgradeType>(t);
        if (t) text += ',';
        text += ShopUpgradeTypeName(type);
        text += ':';
        text += std::to_string(ShopLevels::Purchases(store, level, type));
    }
    return text;
}

}  // namespace SavedProgress
