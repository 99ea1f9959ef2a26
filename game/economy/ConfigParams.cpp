/*
 * Answers what an upgrade costs in a given town. CostsFor copies the authored table and scales it
 * by CostFactor, which follows a power curve for the first towns and the growth of the towns'
 * block counts after them. The per-type getters pick the fields of one upgrade and throw for a
 * value outside the enum.
 */
#include "game/economy/ConfigParams.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/content/TypeRegistry.h"
#include "game/towns/TownPlan.h"

namespace {
// Marked noreturn so that the switch functions may end with this call instead of a return value.
[[noreturn]] void OutOfRange() { throw std::out_of_range("upgradeType"); }
}  // namespace

const std::vector<int64_t>& ConfigParams::CostsOf(ShopUpgradeType type) const {
    switch (type) {
        case ShopUpgradeType::SPEED: return speedCosts;
        case ShopUpgradeType::SPIKES: return spikesCosts;
        case ShopUpgradeType::MASS: return scaleCosts;
    }
    OutOfRange();
}

double ConfigParams::CostFactor(int town) const {
    // Written as a negated comparison so that a NaN growth also gives the plain factor of 1.
    if (town <= 0 || !(townCostGrowth > 0.0f)) return 1.0;
    const int grown = townCostGrowthTowns > 0 ? std::min(town, townCostGrowthTowns) : town;
    double factor = std::pow(static_cast<double>(townCostGrowth), static_cast<double>(grown));
    // With growth 1.5 over 4 towns, town 6 pays 1.5^4 = 5.0625 times the ratio of the blocks of
    // level 7 to those of level 5. Town 4 itself would have a ratio of 1, so the two curves meet
    // without a jump.
    if (townCostGrowthTowns > 0 && town > townCostGrowthTowns) {
        // One curve with the towns' size: levels count from 1, towns from 0.
        const double first = towns::TargetBlocks(townCostGrowthTowns + 1);
        // The towns stop growing long before this level; it keeps the level number in range.
        constexpr int LAST_LEVEL_ASKED = 1000000;
        if (first > 0.0) factor *= static_cast<double>(towns::TargetBlocks(std::min(town, LAST_LEVEL_ASKED) + 1)) / first;
    }
    // A growth below 1 never makes later towns cheaper: 0.5 in town 2 gives 0.25, which is raised
    // to 1.
    return std::max(1.0, factor);
}

std::vector<int64_t> ConfigParams::CostsFor(ShopUpgradeType type, int town) const {
    // A copy, so the authored table stays unscaled for the next call.
    std::vector<int64_t> costs = CostsOf(type);
    const double factor = CostFactor(town);
    if (factor == 1.0) return costs;
    for (int64_t& c : costs) {
        // At a factor of 1.25 a cost of 10 becomes 12.5 and rounds to 13, because std::round takes
        // halves away from zero.
        const double scaled = std::round(static_cast<double>(c) * factor);
        // Saturates rather than wrapping for absurd towns or growth factors.
        const int64_t grown = scaled >= 9.0e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(scaled);
        // Holds the authored cost as a floor, which matters for negative entries and for costs too
        // large for a double to hold exactly.
        c = std::max(c, grown);
    }
    return costs;
}

float ConfigParams::ProgressOf(ShopUpgradeType type) const {
    switch (type) {
        case ShopUpgradeType::SPEED: return speedUpgradeProgress;
        case ShopUpgradeType::SPIKES: return spikesUpgradeProgress;
        case ShopUpgradeType::MASS: return scaleUpgradeProgress;
    }
    OutOfRange();
}

const std::string& ConfigParams::FlavourTextOf(ShopUpgradeType type) const {
    switch (type) {
        case ShopUpgradeType::SPEED: return speedUpgradeFlavourText;
        case ShopUpgradeType::SPIKES: return spikesUpgradeFlavourText;
        case ShopUpgradeType::MASS: return scaleUpgradeFlavourText;
    }
    OutOfRange();
}

void ConfigParams::Reflect(eng::FieldVisitor& v) {
    v.Field("scaleIncreaseAmount", scaleIncreaseAmount);
    v.Field("speedIncreaseAmount", speedIncreaseAmount);
    v.Field("scaleUpgradeFlavourText", scaleUpgradeFlavourText);
    v.Field("scaleUpgradeProgress", scaleUpgradeProgress);
    v.Field("scaleCosts", scaleCosts);
    v.Field("spikesUpgradeFlavourText", spikesUpgradeFlavourText);
    v.Field("spikesUpgradeProgress", spikesUpgradeProgress);
    v.Field("spikesCosts", spikesCosts);
    v.Field("speedUpgradeFlavourText", speedUpgradeFlavourText);
    v.Field("speedUpgradeProgress", speedUpgradeProgress);
    v.Field("speedCosts", speedCosts);
    v.Field("townCostGrowth", townCostGrowth);
    v.Field("townCostGrowthTowns", townCostGrowthTowns);
    // Only a validating visitor reports this. CostFactor treats a negative count like 0, as growth
    // without end.
    if (v.Validates() && townCostGrowthTowns < 0) v.Problem("townCostGrowthTowns must be 0 (no end) or more");
}

ZD_REGISTER_TYPE(ConfigParams);
