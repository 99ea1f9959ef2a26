#pragma once
// One upgrade of the general upgrade model: its cost and value curves, its level cap and the decay
// of its value (a configuration asset under "Configs/", one per upgrade).
//
//   {"type": "UpgradeData", "fields": {"m_name": "Offline income",
//     "m_cost": {"exponential": true, "initialValue": 3, "increaseValue": 1.8},
//     "m_value": {"initialValue": 0, "increaseValue": 1}, "m_levelCap": {"isCapped": true, "maxLevel": 8}}}
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Object.h"

namespace eng {
class FieldVisitor;
}

namespace ZDGameplay {

/// The cost curve, and when the game may offer the upgrade for a video or as a hint.
struct UpgradeCost {
    static constexpr int MAX_CHANCE_FREE_UPGRADE = 100;
    bool exponential = false;
    bool quadratic = false;
    int64_t initialValue = 0;
    float increaseValue = 0.0f;
    int gamesPlayedThisBootBeforeAdsOffered = 0;
    int attemptsWhilstAvailableBeforeUpgradeHint = -1;  ///< -1: never
    int freeUpgradeAfterUpgradingChance = 0;            ///< percent, at most MAX_CHANCE_FREE_UPGRADE
    bool forceUpgradeOnHint = false;
    std::vector<float> manualEntry;  ///< used when not empty

    /// Rules in order: the manual list (its last entry past its end), exponential, quadratic,
    /// linear (the step rounded to an integer, halves to even). Results that do not fit are saturated.
    int64_t GetCost(int level) const;
    void Reflect(eng::FieldVisitor& v);
};

struct UpgradeValue {
    bool exponential = false;
    bool quadratic = false;
    float initialValue = 0.0f;
    float increaseValue = 0.0f;
    float maxValue = 0.0f;  ///< 0 or below: no maximum
    float decay = 0.0f;     ///< taken off per level
    std::vector<float> manualEntry;

    float GetValue(int level) const;
    void Reflect(eng::FieldVisitor& v);
};

struct UpgradeLevelCap {
    bool isCapped = false;
    /// The level may pass maxLevel, but the value stops growing there (the button is never maxed).
    bool cappedInternal = false;
    int maxLevel = 0;
    void Reflect(eng::FieldVisitor& v);
};

struct UpgradeDecayData {
    float minValue = 0.0f;
    float maxValue = 0.0f;
    bool enabled = false;
    float decay = 0.0f;
    void Reflect(eng::FieldVisitor& v);
};

class UpgradeData : public eng::Object {
public:
    void SetUpgradeCostObject(const UpgradeCost& cost) { m_cost = cost; }
    void SetUpgradeValueObject(const UpgradeValue& value) { m_value = value; }
    void SetUpgradeLevelCapObject(const UpgradeLevelCap& cap) { m_levelCap = cap; }
    void SetDecaySettings(const UpgradeDecayData& decay) { m_decayData = decay; }
    void SetCostFormatString(const std::string& format) { m_costFormat = format; }
    void SetBenefitFormatString(const std::string& format) { m_benefitFormat = format; }
    void SetName(const std::string& name) { m_name = name; }
    void SetFreeUpgradeAfterUpgrading(bool on) { m_freeUpgradeAfterUpgrading = on; }
    void SetOrder(int order) { m_order = order; }

    const std::string& GetName() const { return m_name; }
    int GetOrder() const { return m_order; }
    bool GetFreeUpgradeAfterUpgrading() const { return m_freeUpgradeAfterUpgrading; }
    int GetGamesPlayedThisBootForVideoReward() const { return m_cost.gamesPlayedThisBootBeforeAdsOffered; }
    int GetAttemptsWhilstAvailableBeforeUpgradeHint() const { return m_cost.attemptsWhilstAvailableBeforeUpgradeHint; }
    int GetFreeUpgradeAfterUpgradingChance() const { return m_cost.freeUpgradeAfterUpgradingChance; }
    bool GetForceUpgradeOnHint() const { return m_cost.forceUpgradeOnHint; }
    float GetDecayMin() const { return m_decayData.minValue; }
    float GetDecayMax() const { return m_decayData.maxValue; }
    float GetDecayValue() const { return m_decayData.decay; }
    /// Decay data is present and enabled.
    bool CanDecay() const { return m_decayData.enabled; }
    const UpgradeLevelCap& LevelCap() const { return m_levelCap; }
    const std::string& CostFormat() const { return m_costFormat; }
    const std::string& BenefitFormat() const { return m_benefitFormat; }

    int64_t GetCost(int level) const { return m_cost.GetCost(level); }
    /// The value at `level`; with `capped`, an internal cap stops it at the cap's level.
    float GetValue(int level, bool capped) const;

    void Reflect(eng::FieldVisitor& v);

private:
    std::string m_costFormat = "${0}";
    std::string m_benefitFormat = "{0}s";
    std::string m_name = "override me";
    UpgradeCost m_cost;
    UpgradeValue m_value;
    UpgradeLevelCap m_levelCap;
    UpgradeDecayData m_decayData;  ///< absent in content: not enabled
    bool m_freeUpgradeAfterUpgrading = false;
    int m_order = -1;
};

}  // namespace ZDGameplay
