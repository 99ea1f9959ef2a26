/*
 * Keeps one purchase count per level and upgrade in the save data and works a row's progress out
 * from it. Progress itself is not stored: ProgressAfter replays the purchases from the configured
 * start, so a changed start also moves rows already bought. ShopState records through here and
 * reads the counts back when it resets its rows.
 */
#include "game/economy/ShopLevels.h"

#include <algorithm>

#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/savedata/SaveDataManager.h"
#include "game/economy/ConfigParams.h"
#include "game/economy/ShopUpgradeComponent.h"

namespace {

// Forget and MaxedCount walk this list; an upgrade missing from it would keep its old count and
// not be counted as maxed.
constexpr ShopUpgradeType ALL[ShopLevels::UPGRADE_COUNT] = {ShopUpgradeType::SPEED, ShopUpgradeType::SPIKES,
                                                            ShopUpgradeType::MASS};

const ConfigParams& Config() {
    // Static because the function returns a reference, which must outlive the call.
    static const ConfigParams defaults;  // a new asset's values, when the content has none
    const ConfigParams* config = ConfigParams::Instance();
    return config ? *config : defaults;
}

}  // namespace

std::string ShopLevels::SubKey(int level, ShopUpgradeType type) {
    std::string key = "_l";
    key += std::to_string(level);
    key += '_';
    key += ShopUpgradeTypeName(type);
    return key;
}

int ShopLevels::Purchases(int level, ShopUpgradeType type) {
    return std::max(0, Zandro::GetInt(KEY, 0, SubKey(level, type)));
}

int ShopLevels::Purchases(const ZDCore::SaveData::SaveDataManager& store, int level, ShopUpgradeType type) {
    return std::max(0, store.GetInt(KEY, SubKey(level, type), 0));
}

void ShopLevels::Record(int level, ShopUpgradeType type, int purchases) {
    // Stores the running total, not an increment, so each call replaces the previous count.
    Zandro::SetInt(KEY, purchases, SubKey(level, type));
}

void ShopLevels::Forget(int level) {
    for (ShopUpgradeType type : ALL) Zandro::DeleteKey(KEY, SubKey(level, type));
}

int ShopLevels::CurrentLevel() {
    ZDCore::GameCoreService* core = ZDCore::Umbrella::GameCore();
    return core ? core->ProgressManager().GetCurrentLevel() : 0;
}

float ShopLevels::ProgressAfter(float start, int purchases) {
    float progress = start;
    // More purchases than a row has steps cannot have been made: a damaged count stops at the cap.
    const int steps = std::min(purchases, static_cast<int>(ShopUpgradeComponent::MAX_UPGRADE_AMOUNT /
                                                           ShopUpgradeComponent::BASE_UPGRADE_AMOUNT) + 1);
    // Steps are added one by one because repeated float addition rounds differently from a single
    // multiplication. A count of 0 or less returns the start unchanged.
    for (int i = 0; i < steps && !IsMaxed(progress); ++i) progress += ShopUpgradeComponent::BASE_UPGRADE_AMOUNT;
    return progress;
}

float ShopLevels::CurrentProgress(ShopUpgradeType type) {
    return ProgressAfter(Config().ProgressOf(type), Purchases(type));
}

bool ShopLevels::IsMaxed(float progress) {
    return std::clamp(progress, 0.0f, ShopUpgradeComponent::MAX_UPGRADE_AMOUNT) >= ShopUpgradeComponent::MAX_UPGRADE_AMOUNT;
}

// Worked out from the saved counts, so progress set through ShopState::SetProgress does not show
// here.
int ShopLevels::MaxedCount() {
    int maxed = 0;
    for (ShopUpgradeType type : ALL)
        if (IsMaxed(CurrentProgress(type))) ++maxed;
    return maxed;
}
