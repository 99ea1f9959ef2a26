/*
 * Computes what an upgrade costs and is worth at a given level from configured curves. A manual
 * table takes precedence over the exponential curve, that over the quadratic one, and a linear
 * curve is the fallback. Costs end as 64-bit integers through helpers that stop at the type's
 * limits, whereas values stay floats and also pass through decay and an optional maximum. The
 * Reflect methods expose the settings to a visitor.
 */
#include "game/economy/UpgradeData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/TypeRegistry.h"
#include "engine/object/Reflect.h"

namespace ZDGameplay {

namespace {

constexpr int64_t MAX_COST = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN_COST = std::numeric_limits<int64_t>::min();

// Toward zero, saturated: a curve grown past 64 bits costs the most there is (NaN costs 0).
int64_t Truncate(double v) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    // The literal is 2^63, one more than the largest int64_t, which a double cannot hold exactly.
    // Casting a value this large is undefined, hence >= and not >.
    if (v >= 9.2233720368547758e18) return MAX_COST;
    if (v <= -9.2233720368547758e18) return MIN_COST;
    return static_cast<int64_t>(v);
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t r = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? MAX_COST : MIN_COST;
    return r;
}

int64_t SaturatingMul(int64_t a, int64_t b) {
    int64_t r = 0;
    // Unlike signs overflow downwards and like signs upwards; a zero operand cannot overflow.
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? MIN_COST : MAX_COST;
    return r;
}

// L x L in single precision, truncated to a whole number.
float SquareTruncated(int level) {
    // A float holds whole numbers exactly only up to 2^24, so large squares lose low digits: level
    // 4097 gives 16785408, not 16785409.
    const float square = static_cast<float>(level) * static_cast<float>(level);
    return static_cast<float>(Truncate(square));
}

}  // namespace

int64_t UpgradeCost::GetCost(int level) const {
    if (!manualEntry.empty()) {
        const size_t last = manualEntry.size() - 1;
        // A negative level is an index error, as for any list.
        const int64_t i = std::min<int64_t>(level, static_cast<int64_t>(last));
        // Levels past the end use the last entry: with 10, 20, 50, levels 2 and 7 both cost 50. A
        // negative index turns into a huge size_t, so at() throws.
        return Truncate(manualEntry.at(static_cast<size_t>(i)));
    }
    // With initialValue 100 and increaseValue 1.5, level 2 costs 2.25 x 100 = 225.
    if (exponential)
        return Truncate(std::pow(increaseValue, static_cast<float>(level)) * static_cast<float>(initialValue));
    if (quadratic)
        return Truncate(increaseValue * SquareTruncated(level) + static_cast<float>(initialValue));
    // std::nearbyint rounds halves to even in the default rounding mode: 2.5 -> 2, 3.5 -> 4.
    const int64_t step = Truncate(std::nearbyint(static_cast<double>(increaseValue)));
    // The step is rounded before it is multiplied: from 10 with an increase of 2.5, the step is 2
    // and level 4 costs 18, not 20.
    return SaturatingAdd(initialValue, SaturatingMul(step, level));
}

float UpgradeValue::GetValue(int level) const {
    float v = 0.0f;
    int n = level;
    if (!manualEntry.empty()) {
        const int64_t i = std::min<int64_t>(level, static_cast<int64_t>(manualEntry.size() - 1));
        v = manualEntry.at(static_cast<size_t>(i));
        // Decay below counts from the clamped index, so it stops growing at the end of the table:
        // with three entries, level 7 decays by 2 steps.
        n = static_cast<int>(i);
    } else if (exponential) {
        v = initialValue * std::pow(increaseValue, static_cast<float>(n));
    } else if (quadratic) {
        v = initialValue + increaseValue * SquareTruncated(n);
    } else {
        v = initialValue + increaseValue * static_cast<float>(n);
    }
    // Decay comes off before the maximum is applied: a linear 10 + 2 per level with decay 0.5
    // gives 20 - 2.5 = 17.5 at level 5. There is no lower bound, so the result can fall below
    // zero.
    v -= decay * static_cast<float>(n);
    // A maxValue of zero or less means no maximum.
    if (maxValue > 0.0f && v > maxValue) return maxValue;
    return v;
}

float UpgradeData::GetValue(int level, bool capped) const {
    // The level is limited only when the caller asks for it and both cap flags are set; otherwise
    // the curve runs on past maxLevel.
    if (capped && m_levelCap.isCapped && m_levelCap.cappedInternal) level = std::min(level, m_levelCap.maxLevel);
    return m_value.GetValue(level);
}

void UpgradeCost::Reflect(eng::FieldVisitor& v) {
    v.Field("exponential", exponential);
    v.Field("quadratic", quadratic);
    v.Field("initialValue", initialValue);
    v.Field("increaseValue", increaseValue);
    v.Field("gamesPlayedThisBootBeforeAdsOffered", gamesPlayedThisBootBeforeAdsOffered);
    v.Field("attemptsWhilstAvailableBeforeUpgradeHint", attemptsWhilstAvailableBeforeUpgradeHint);
    v.Field("freeUpgradeAfterUpgradingChance", freeUpgradeAfterUpgradingChance);
    // Clamps only when the visitor writes fields, and only after this field has been assigned, so
    // a configured chance outside the range is pulled to its nearest end.
    if (v.AssignsFields())
        freeUpgradeAfterUpgradingChance = std::clamp(freeUpgradeAfterUpgradingChance, 0, MAX_CHANCE_FREE_UPGRADE);
    v.Field("forceUpgradeOnHint", forceUpgradeOnHint);
    v.Field("manualEntry", manualEntry);
}

void UpgradeValue::Reflect(eng::FieldVisitor& v) {
    v.Field("exponential", exponential);
    v.Field("quadratic", quadratic);
    v.Field("initialValue", initialValue);
    v.Field("increaseValue", increaseValue);
    v.Field("maxValue", maxValue);
    v.Field("decay", decay);
    v.Field("manualEntry", manualEntry);
}

void UpgradeLevelCap::Reflect(eng::FieldVisitor& v) {
    v.Field("isCapped", isCapped);
    v.Field("cappedInternal", cappedInternal);
    v.Field("maxLevel", maxLevel);
}

void UpgradeDecayData::Reflect(eng::FieldVisitor& v) {
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
    v.Field("enabled", enabled);
    v.Field("decay", decay);
}

void UpgradeData::Reflect(eng::FieldVisitor& v) {
    v.Field("m_costFormat", m_costFormat);
    v.Field("m_benefitFormat", m_benefitFormat);
    v.Field("m_name", m_name);
    v.Field("m_cost", m_cost);
    v.Field("m_value", m_value);
    v.Field("m_levelCap", m_levelCap);
    v.Field("m_decayData", m_decayData);
    v.Field("m_freeUpgradeAfterUpgrading", m_freeUpgradeAfterUpgrading);
    v.Field("m_order", m_order);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::UpgradeData);
