#pragma once
// The creature's upgrade configuration: per upgrade a cost table, a starting progress and a flavour
// text, and the size and speed steps the creature takes per purchase ("Configs/ConfigParams").
#include <cstdint>
#include <string>
#include <vector>

#include "game/economy/ShopUpgradeType.h"
#include "game/util/GenericConfig.h"

class ConfigParams : public ZDGameplay::GenericConfig<ConfigParams> {
public:
    static std::vector<int64_t> DefaultCosts() {
        return {10, 250, 500, 750, 1000, 2000, 5000, 7850, 9000, 10000, 15000};
    }

    float scaleIncreaseAmount = 12.0f;
    float speedIncreaseAmount = 100.0f;
    std::string scaleUpgradeFlavourText = "Increase in size (<color=green>+400 power</color>)";
    float scaleUpgradeProgress = 0.2f;
    std::vector<int64_t> scaleCosts = DefaultCosts();
    std::string spikesUpgradeFlavourText = "Grow more spines(<color=green>+600 power</color>)";
    float spikesUpgradeProgress = 0.5f;
    std::vector<int64_t> spikesCosts = DefaultCosts();
    std::string speedUpgradeFlavourText = "Increase movement speed (<color=green>+150 power</color>)";
    float speedUpgradeProgress = 0.1f;
    std::vector<int64_t> speedCosts = DefaultCosts();

    /// The fields of one upgrade type (MASS: the scale fields).
    const std::vector<int64_t>& CostsOf(ShopUpgradeType type) const;
    float ProgressOf(ShopUpgradeType type) const;
    const std::string& FlavourTextOf(ShopUpgradeType type) const;

    void Reflect(eng::FieldVisitor& v);
};
