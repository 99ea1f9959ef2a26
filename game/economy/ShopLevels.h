#pragma once
// The upgrades bought in each town, saved with the town: a restart resumes the town with the shop
// rows, the creature's speed, spikes and size where they were. One count per level and upgrade,
// kept in the shop bucket under "shop_levels_l<level>_<UPGRADE>"; a completed town's counts are
// forgotten (a town played again after the list's end starts afresh).
#include <string>

#include "game/economy/ShopUpgradeType.h"

namespace ZDCore::SaveData {
class SaveDataManager;
}

class ShopLevels {
public:
    static constexpr const char* KEY = "shop_levels";
    static constexpr const char* BUCKET_KEY = "BUCKET_SHOP";
    static constexpr int UPGRADE_COUNT = 3;

    /// The sub key of one count: "_l<level>_<UPGRADE>".
    static std::string SubKey(int level, ShopUpgradeType type);
    /// Purchases of `type` saved for `level` (0 when none, or a value below 0).
    static int Purchases(int level, ShopUpgradeType type);
    static int Purchases(const ZDCore::SaveData::SaveDataManager& store, int level, ShopUpgradeType type);
    /// Purchases of `type` in the level being played.
    static int Purchases(ShopUpgradeType type) { return Purchases(CurrentLevel(), type); }
    /// Records the count reached (the caller's save makes it last).
    static void Record(int level, ShopUpgradeType type, int purchases);
    static void Forget(int level);
    /// The level being played (the progress counters'; 0 without them).
    static int CurrentLevel();

    /// A row's progress after `purchases` purchases from `start`: one step added per purchase, in
    /// the order a player buys them, so that a resumed row stands exactly where it stood.
    static float ProgressAfter(float start, int purchases);
    /// A row's progress in the level being played: the configuration's start plus its purchases.
    static float CurrentProgress(ShopUpgradeType type);
    /// Whether a row at `progress` can be bought no further.
    static bool IsMaxed(float progress);
    /// How many of the three rows are at their cap in the level being played.
    static int MaxedCount();
};
