/*
 * Connects three upgrades to the UpgradeManager and turns their levels into game values. Init
 * registers the ones whose data loads, then listens for purchases so that the first level of
 * offline income switches its earnings on. The static queries read the manager directly and fall
 * back to no bonus when it or the upgrade is absent.
 */
#include "game/economy/MetaUpgrades.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/runtime/RunReport.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeManager.h"

using ZDGameplay::UpgradeData;
using ZDGameplay::UpgradeManager;

void MetaUpgrades::Init() {
    UpgradeManager* manager = UpgradeManager::Instance();
    if (!manager) return;  // quitting
    ZDGameplay::SimpleBank::Instance();  // the coins the upgrades are bought with, loaded now
    struct Entry {
        const char* name;
        const char* path;
    };
    for (const Entry& e : {Entry{SKIP_BONUS, SKIP_BONUS_CONFIG}, Entry{HEAD_START, HEAD_START_CONFIG},
                           Entry{OFFLINE_INCOME, OFFLINE_INCOME_CONFIG}}) {
        // An upgrade the manager already holds is left as it is, so running Init again does not
        // register it twice.
        if (manager->IsRegistered(e.name)) continue;
        const UpgradeData* data = eng::Resources::Load<UpgradeData>(e.path);
        if (!data) continue;  // Resources says why
        // Compares the text, since comparing two char pointers would only compare addresses.
        if (std::string(e.name) == OFFLINE_INCOME) {
            manager->RegisterOfflineEarnings(e.name, data, 0);
            // Nothing is earned away before the first level is bought.
            manager->EnableOfflineEarnings(manager->GetLevel(e.name) > 0);
        } else {
            manager->Register(e.name, data, 0);
        }
    }
    m_subscriptions.Add(UpgradeManager::UpgradeUpgraded, eng::Bind(this, &MetaUpgrades::OnUpgradeUpgraded));
    eng::RunReport::AddProvider(&MetaUpgrades::Report);
}

void MetaUpgrades::Report() {
    if (!UpgradeManager::Exist()) return;
    const UpgradeManager* manager = UpgradeManager::Instance();
    std::string levels = "{";
    for (const char* name : {SKIP_BONUS, HEAD_START, OFFLINE_INCOME}) {
        if (!manager->IsRegistered(name)) continue;
        // A length above 1 means an entry already follows the brace, so a comma is due. Levels 2
        // and 0 give {"SKIP_BONUS":2,"HEAD_START":0}, and no registered upgrade gives {}.
        levels += std::string(levels.size() > 1 ? "," : "") + "\"" + name + "\":" + std::to_string(manager->GetLevel(name));
    }
    eng::RunReport::SetJson("meta_upgrades", levels + "}");
}

void MetaUpgrades::Configure() {
    UpgradeManager* manager = UpgradeManager::Instance();
    // The IsConfigured test makes repeated calls harmless to the manager's state.
    if (manager && !manager->IsConfigured()) manager->Configure(false);
}

void MetaUpgrades::OnDestroy() {
    m_subscriptions.Clear();
    SceneSingleton<MetaUpgrades>::OnDestroy();
}

void MetaUpgrades::OnUpgradeUpgraded(const std::string& name) {
    if (name != OFFLINE_INCOME) return;
    UpgradeManager* manager = UpgradeManager::Instance();
    // Later levels stop here, so buying them does not restart the time away.
    if (manager->HasOfflineEarnings()) return;
    // The first level: the time away counts from now, not from a stamp of long ago.
    manager->EnableOfflineEarnings(true);
    manager->ResetOfflineTime();
}

float MetaUpgrades::ValueOf(const char* name) {
    if (!UpgradeManager::Exist()) return 0.0f;
    const UpgradeManager* manager = UpgradeManager::Instance();
    return manager->IsRegistered(name) ? manager->GetValue(name, -1) : 0.0f;
}

int64_t MetaUpgrades::CashForPieces(int pieces) {
    // Negative percentages count as 0, and so does NaN, because std::max returns its first
    // argument when the comparison fails.
    const double percent = std::max(0.0f, ValueOf(SKIP_BONUS));
    // At 25 percent, 7 pieces earn a bonus of 1.75, floored to 1, so they pay 8. The cap below
    // keeps the conversion to an integer in range.
    const double bonus = std::floor(static_cast<double>(pieces) * percent / 100.0);
    return static_cast<int64_t>(pieces) + static_cast<int64_t>(std::min(bonus, 1e15));
}

float MetaUpgrades::HeadStartScale() {
    const float percent = ValueOf(HEAD_START);
    // A value of 20 gives 1.2, while zero, negative, infinite or NaN values leave the size
    // unchanged.
    return percent > 0.0f && std::isfinite(percent) ? 1.0f + percent / 100.0f : 1.0f;
}

ZD_REGISTER_TYPE(MetaUpgrades);
