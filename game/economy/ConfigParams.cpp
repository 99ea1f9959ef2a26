/*
 * Maps an upgrade type to its own cost table, progress and flavour text, and lists the fields for
 * reflection. The three lookups share one pattern: a switch over the known types, then a throw for
 * anything else.
 */
#include "game/economy/ConfigParams.h"

#include <stdexcept>

#include "engine/content/TypeRegistry.h"

namespace {
// Being noreturn, this lets the lookups end without a return value after their switch.
[[noreturn]] void OutOfRange() { throw std::out_of_range("upgradeType"); }
}  // namespace

// The reference points into this object, so it is valid only as long as the config lives.
const std::vector<int64_t>& ConfigParams::CostsOf(ShopUpgradeType type) const {
    switch (type) {
        case ShopUpgradeType::SPEED: return speedCosts;
        case ShopUpgradeType::SPIKES: return spikesCosts;
        case ShopUpgradeType::MASS: return scaleCosts;
    }
    // Reached only by a value outside the three cases, such as a bad integer cast to the enum.
    OutOfRange();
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

// The names are plain strings, so renaming a member leaves the name the visitor sees unchanged.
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
}

ZD_REGISTER_TYPE(ConfigParams);
