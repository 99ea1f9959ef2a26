/*
 * Holds the shop's three upgrade rows in memory and sells their next steps for PLAYER_CASH.
 * ResetRow fills a row from the configuration and the saved purchases, on Awake and again at each
 * GameStarted. Level and price are derived from the row's progress, not from its purchase count.
 * Buy takes the cash, moves the progress on and records the new count in ShopLevels, from which
 * the next reset rebuilds the row.
 */
#include "game/economy/ShopState.h"

#include <utility>

#include "game/core/levels/LevelManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/content/TypeRegistry.h"
#include "game/core/GameplayEvents.h"
#include "game/economy/ConfigParams.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopLevels.h"

using ZDGameplay::ResourcesManager;

namespace {
constexpr ShopUpgradeType ALL[] = {ShopUpgradeType::SPEED, ShopUpgradeType::SPIKES, ShopUpgradeType::MASS};
}  // namespace

void ShopState::Awake() {
    SceneSingleton<ShopState>::Awake();
    // Only the instance held in s_instance goes on, and one that has already subscribed stops
    // here, so GameStarted is not handled twice.
    if (s_instance.Get() != this || !m_subscriptions.Empty()) return;
    ResetAll();
    m_subscriptions.Add(GameplayEvents::GameStarted, eng::Bind(this, &ShopState::OnGameStarted));
}

void ShopState::OnDestroy() {
    m_subscriptions.Clear();
    SceneSingleton<ShopState>::OnDestroy();
}

const ShopState::RowState& ShopState::Row(ShopUpgradeType type) const {
    const size_t i = static_cast<size_t>(type);
    // The enum value is the index into m_rows, so a new upgrade needs a larger array as well as an
    // entry in ALL.
    if (i >= m_rows.size()) throw std::out_of_range("upgradeType");
    return m_rows[i];
}

ShopState::RowState& ShopState::RowOf(ShopUpgradeType type) {
    // Reuses the range check of Row; casting const away is legal because this object is not const
    // here.
    return const_cast<RowState&>(static_cast<const ShopState*>(this)->Row(type));
}

void ShopState::ResetRow(ShopUpgradeType type) {
    static const ConfigParams defaults;  // a new asset's values, when the content has none
    const ConfigParams* config = ConfigParams::Instance();
    if (!config) config = &defaults;
    RowState& row = RowOf(type);
    // Costs grow with the town (ConfigParams::CostsFor).
    row.costs = config->CostsFor(type, std::max(0, LevelManager::CurrentLevel()));
    // Read before the progress, which is computed from it. A reset replaces any value given
    // through SetProgress.
    row.purchases = ShopLevels::Purchases(type);
    row.progress = ShopLevels::ProgressAfter(config->ProgressOf(type), row.purchases);
    row.flavourText = config->FlavourTextOf(type);
}

std::string ShopState::FlavourText(ShopUpgradeType type) const {
    std::string out = Row(type).flavourText;
    const int levels = static_cast<int>(MAX_UPGRADE_AMOUNT * MULTIPLIER_OFFSET + 0.5f);
    // Adding 0.5 rounds to the nearest level, so a float sum just under a tenth still counts as
    // that tenth. Progress 0.3 gives 3 + 1 = 4; at 1.0 the 11 is held at 10.
    const int next = std::min(levels, static_cast<int>(Progress(type) * MULTIPLIER_OFFSET + 0.5f) + 1);
    // A placeholder may occur several times. The search resumes at the inserted digits, which
    // contain no brace, so the loop ends.
    for (const auto& [key, value] : {std::pair<std::string, int>{"{next}", next}, {"{max}", levels}})
        for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at))
            out.replace(at, key.size(), std::to_string(value));
    return out;
}

void ShopState::ResetAll() {
    for (ShopUpgradeType type : ALL) ResetRow(type);
}

float ShopState::Progress(ShopUpgradeType type) const {
    return std::clamp(Row(type).progress, 0.0f, MAX_UPGRADE_AMOUNT);
}

int ShopState::Level(ShopUpgradeType type) const { return static_cast<int>(Progress(type) * MULTIPLIER_OFFSET); }

int64_t ShopState::Cost(ShopUpgradeType type) const {
    const std::vector<int64_t>& costs = Row(type).costs;
    // Must come before size() - 1 below, which would wrap round for an empty list.
    if (costs.empty()) return 0;
    // A list shorter than the levels it must cover charges its last entry from there on.
    const size_t index = static_cast<size_t>(std::max(Level(type), 0));
    // With three prices, level 1 pays the second and level 5 pays min(5, 2), the third.
    return costs[std::min(index, costs.size() - 1)];
}

namespace {
int64_t Cash() {
    if (!ResourcesManager::Exist()) return 0;
    const ResourcesManager* resources = ResourcesManager::Instance();
    // GetResource throws for an unregistered id, so the cash counts as 0 until it is registered.
    return resources->IsRegistered(ResourcesManager::PLAYER_CASH) ? resources->GetResource(ResourcesManager::PLAYER_CASH)
                                                                  : 0;
}
}  // namespace

// Compares cash and cost only; a maxed row or one without prices is not ruled out here, as it is
// in AnyAffordable.
bool ShopState::CanAfford(ShopUpgradeType type) const { return Cash() >= Cost(type); }

bool ShopState::AnyAffordable() const {
    const int64_t cash = Cash();
    for (ShopUpgradeType type : ALL)
        if (HasPrice(type) && !IsMaxed(type) && Cost(type) <= cash) return true;
    return false;
}

bool ShopState::Cheapest(int64_t& cost, ShopUpgradeType* which) const {
    bool any = false;
    cost = std::numeric_limits<int64_t>::max();
    for (ShopUpgradeType type : ALL) {
        // A tie keeps the earlier row in ALL: prices 50, 30, 30 choose SPIKES. When no row
        // qualifies, cost stays at the int64 maximum and which is left untouched.
        if (!HasPrice(type) || IsMaxed(type) || Cost(type) >= cost) continue;
        any = true;
        cost = Cost(type);
        if (which) *which = type;
    }
    return any;
}

ShopState::Purchase ShopState::Buy(ShopUpgradeType type) {
    if (IsMaxed(type)) return Purchase::REFUSED;
    ResourcesManager* resources = ResourcesManager::Instance();
    // Paid before the row is touched, so a refusal leaves progress and count as they were, and
    // Cost still gives the price of the current level.
    if (!resources || !resources->Purchase(ResourcesManager::PLAYER_CASH, Cost(type))) return Purchase::REFUSED;
    RowState& row = RowOf(type);
    row.progress += BASE_UPGRADE_AMOUNT;  // accumulated in single precision, as a slider would
    // Recorded before the events: the last purchase completes the town and moves the level on.
    ShopLevels::Record(ShopLevels::CurrentLevel(), type, ++row.purchases);
    // Tested after the step was added; the sum may end slightly above 1, which Progress clamps.
    return IsMaxed(type) ? Purchase::BOUGHT_AND_MAXED : Purchase::BOUGHT;
}

ZD_REGISTER_TYPE(ShopState);
