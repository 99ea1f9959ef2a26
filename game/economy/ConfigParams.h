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
    std::string scaleUpgradeFlavourText = "Grow bigger (<color=green>level {next} of {max}</color>)";
    float scaleUpgradeProgress = 0.2f;
    std::vector<int64_t> scaleCosts = DefaultCosts();
    std::string spikesUpgradeFlavourText = "Grow more spines (<color=green>level {next} of {max}</color>)";
    float spikesUpgradeProgress = 0.5f;
    std::vector<int64_t> spikesCosts = DefaultCosts();
    std::string speedUpgradeFlavourText = "Move faster (<color=green>level {next} of {max}</color>)";
    float speedUpgradeProgress = 0.1f;
    std::vector<int64_t> speedCosts = DefaultCosts();
    /// Each town's costs are the previous town's times this (the first town pays the tables as
    /// written): one curve for every town, endless ones included.
    float townCostGrowth = 1.0f;
    /// The towns after the first over which costs grow by townCostGrowth (the authored towns);
    /// past them costs grow as the generated towns do, with their wall blocks, and hold where the
    /// towns stop growing at the engine's bound on blocks (0: townCostGrowth without end).
    int townCostGrowthTowns = 0;

    /// The fields of one upgrade type (MASS: the scale fields).
    const std::vector<int64_t>& CostsOf(ShopUpgradeType type) const;
    /// The cost table of `type` in town `town` (0 for the first): each cost times CostFactor(town),
    /// rounded, and never below the first town's.
    std::vector<int64_t> CostsFor(ShopUpgradeType type, int town) const;
    /// What town `town`'s costs are the first town's times, at least 1: townCostGrowth^town, or
    /// with townCostGrowthTowns = N, townCostGrowth^min(town, N) times, past N, the wall blocks
    /// the town's level aims at over those of the first level after N.
    double CostFactor(int town) const;
    float ProgressOf(ShopUpgradeType type) const;
    const std::string& FlavourTextOf(ShopUpgradeType type) const;

    void Reflect(eng::FieldVisitor& v);
};
