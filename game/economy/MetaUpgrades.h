#pragma once
// The town's meta-upgrades, bought with the bank's coins on the upgrades panel of the start screen
// and kept across towns: "Skip bonus" (more cash per piece vomited), "Head start" (the creature
// starts each town bigger) and "Offline income" (coins per minute while away). Their curves and
// caps are the UpgradeData assets under "Configs/"; this registers them with the UpgradeManager
// and answers what each is worth now. The creature's own upgrades stay on the shop rows.
#include <cstdint>
#include <string>

#include "game/core/SceneSingleton.h"
#include "game/util/Subscriptions.h"

class MetaUpgrades : public ZDCore::Utils::SceneSingleton<MetaUpgrades> {
public:
    static constexpr const char* SKIP_BONUS = "SKIP_BONUS";
    static constexpr const char* HEAD_START = "HEAD_START";
    static constexpr const char* OFFLINE_INCOME = "OFFLINE_INCOME";
    static constexpr const char* SKIP_BONUS_CONFIG = "Configs/UpgradeSkipBonus";
    static constexpr const char* HEAD_START_CONFIG = "Configs/UpgradeHeadStart";
    static constexpr const char* OFFLINE_INCOME_CONFIG = "Configs/UpgradeOfflineIncome";

    /// Registers the three upgrades whose data is in content (a missing asset is logged and left
    /// out). Offline earnings are on once "Offline income" has been bought.
    void Init() override;
    /// Marks the model configured, which checks the offline earnings once. Called when the
    /// interface can show a pop-up.
    void Configure();
    void OnDestroy() override;

    /// The cash `pieces` vomited pieces are worth: one each, plus the skip bonus (a percentage,
    /// rounded down).
    static int64_t CashForPieces(int pieces);
    /// The factor on the creature's size at the start of a town (1 without "Head start").
    static float HeadStartScale();

private:
    void OnUpgradeUpgraded(const std::string& name);
    static float ValueOf(const char* name);
    /// The run report's "meta_upgrades": the level of each.
    static void Report();
    ZDGameplay::Subscriptions m_subscriptions;
};
