/*
 * Implements the easing curves and the lookup from a type to its curve. GetEaseFunction indexes a
 * table by the type's numeric value, and GetEase wraps the result, or a copied animation curve, in
 * a callable. Apart from such a curve, the functions are stateless and run from 0 at x = 0 to 1 at
 * x = 1, within rounding; the back and elastic ones leave that range in between.
 */
#include "game/presentation/ZDEase.h"

#include <cmath>

#include "engine/anim/AnimationCurve.h"

namespace ZDGameplay {

namespace {

constexpr float PI = 3.1415927f;
constexpr float C4 = (2.0f * PI) / 3.0f;  // 2.0943952
constexpr float C5 = (2.0f * PI) / 4.5f;  // 1.3962635

// With two float arguments std::pow uses its float overload, which keeps the result in single
// precision.
inline float Pow(float x, float p) {
    return std::pow(x, p);
}

using Fn = float (*)(float);

// Indexed by type value; LINEAR (0) and NONE (31) both ease linearly.
constexpr Fn FUNCTIONS[] = {
    ZDEase::Linear,         ZDEase::EaseInSine,    ZDEase::EaseOutSine,     ZDEase::EaseInOutSine,
    ZDEase::EaseInBack,     ZDEase::EaseOutBack,   ZDEase::EaseInOutBack,   ZDEase::EaseInQuad,
    ZDEase::EaseOutQuad,    ZDEase::EaseInOutQuad, ZDEase::EaseInCubic,     ZDEase::EaseOutCubic,
    ZDEase::EaseInOutCubic, ZDEase::EaseInQuart,   ZDEase::EaseOutQuart,    ZDEase::EaseInOutQuart,
    ZDEase::EaseInQuint,    ZDEase::EaseOutQuint,  ZDEase::EaseInOutQuint,  ZDEase::EaseInExpo,
    ZDEase::EaseOutExpo,    ZDEase::EaseInOutExpo, ZDEase::EaseInCirc,      ZDEase::EaseOutCirc,
    ZDEase::EaseInOutCirc,  ZDEase::EaseInElastic, ZDEase::EaseOutElastic,  ZDEase::EaseInOutElastic,
    ZDEase::EaseInBounce,   ZDEase::EaseOutBounce, ZDEase::EaseInOutBounce, ZDEase::Linear,
};
// Guards the bound of 32 used in GetEaseFunction. It checks the count only: an entry placed at the
// wrong index still compiles and gives its type another curve.
static_assert(sizeof(FUNCTIONS) / sizeof(FUNCTIONS[0]) == 32);

}  // namespace

float (*ZDEase::GetEaseFunction(Type type))(float) {
    const auto index = static_cast<int32_t>(type);
    // Values such as -1 or 40, possible through a cast, would otherwise index outside the table.
    if (index < 0 || index >= 32) return Linear;
    return FUNCTIONS[index];
}

ZDEase::EaseFunction ZDEase::GetEase(Type type) {
    return EaseFunction(GetEaseFunction(type));
}

ZDEase::EaseFunction ZDEase::GetEase(const eng::AnimationCurve* curve) {
    if (!curve) return EaseFunction(Linear);
    // The closure owns its copy, so it stays usable after the caller's curve is gone.
    return [copy = *curve](float t) { return copy.Evaluate(t); };
}

float ZDEase::Linear(float x) {
    return x;
}

float ZDEase::EaseInSine(float x) {
    return 1.0f - std::cos((x * PI) / 2.0f);
}
float ZDEase::EaseOutSine(float x) {
    return std::sin((x * PI) / 2.0f);
}
float ZDEase::EaseInOutSine(float x) {
    return -(std::cos(PI * x) - 1.0f) / 2.0f;
}

float ZDEase::EaseInBack(float x) {
    // C3 is C1 + 1, so the curve ends at 1. It first dips below 0: x = 0.5 gives about 0.338 -
    // 0.425 = -0.088.
    return IN_BACK_C3 * x * x * x - IN_BACK_C1 * x * x;
}
float ZDEase::EaseOutBack(float x) {
    // EaseInBack mirrored: it rises above 1 before settling, with about 1.088 at x = 0.5.
    return 1.0f + OUT_BACK_C3 * Pow(x - 1.0f, 3.0f) + OUT_BACK_C1 * Pow(x - 1.0f, 2.0f);
}
float ZDEase::EaseInOutBack(float x) {
    constexpr float C2 = IN_OUT_BACK_C2;
    // Each half is an overshooting curve squeezed into half the range; both formulas give 0.5 at x
    // = 0.5, so there is no jump.
    return x < 0.5f ? (Pow(2.0f * x, 2.0f) * ((C2 + 1.0f) * 2.0f * x - C2)) / 2.0f
                    : (Pow(2.0f * x - 2.0f, 2.0f) * ((C2 + 1.0f) * (x * 2.0f - 2.0f) + C2) + 2.0f) / 2.0f;
}

float ZDEase::EaseInQuad(float x) {
    return x * x;
}
float ZDEase::EaseOutQuad(float x) {
    return 1.0f - (1.0f - x) * (1.0f - x);
}
float ZDEase::EaseInOutQuad(float x) {
    // The first half is scaled so that it reaches 0.5 at the middle, and the second mirrors it:
    // 0.25 gives 0.125 and 0.75 gives 0.875. The cubic, quartic and quintic versions follow the
    // same pattern with factors 4, 8 and 16.
    return x < 0.5f ? 2.0f * x * x : 1.0f - Pow(-2.0f * x + 2.0f, 2.0f) / 2.0f;
}

float ZDEase::EaseInCubic(float x) {
    return x * x * x;
}
float ZDEase::EaseOutCubic(float x) {
    return 1.0f - Pow(1.0f - x, 3.0f);
}
float ZDEase::EaseInOutCubic(float x) {
    return x < 0.5f ? 4.0f * x * x * x : 1.0f - Pow(-2.0f * x + 2.0f, 3.0f) / 2.0f;
}

float ZDEase::EaseInQuart(float x) {
    return x * x * x * x;
}
float ZDEase::EaseOutQuart(float x) {
    return 1.0f - Pow(1.0f - x, 4.0f);
}
float ZDEase::EaseInOutQuart(float x) {
    return x < 0.5f ? 8.0f * x * x * x * x : 1.0f - Pow(-2.0f * x + 2.0f, 4.0f) / 2.0f;
}

float ZDEase::EaseInQuint(float x) {
    return x * x * x * x * x;
}
float ZDEase::EaseOutQuint(float x) {
    return 1.0f - Pow(1.0f - x, 5.0f);
}
float ZDEase::EaseInOutQuint(float x) {
    return x < 0.5f ? 16.0f * x * x * x * x * x : 1.0f - Pow(-2.0f * x + 2.0f, 5.0f) / 2.0f;
}

float ZDEase::EaseInExpo(float x) {
    // The power alone would give 2^-10, about 0.001, at x = 0, so the start is set exactly.
    return x == 0.0f ? 0.0f : Pow(2.0f, 10.0f * x - 10.0f);
}
float ZDEase::EaseOutExpo(float x) {
    // Likewise the formula reaches only about 0.999 at x = 1.
    return x == 1.0f ? 1.0f : 1.0f - Pow(2.0f, -10.0f * x);
}
float ZDEase::EaseInOutExpo(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    return x < 0.5f ? Pow(2.0f, 20.0f * x - 10.0f) / 2.0f : (2.0f - Pow(2.0f, -20.0f * x + 10.0f)) / 2.0f;
}

float ZDEase::EaseInCirc(float x) {
    // A quarter circle: x = 0.6 gives 1 - 0.8 = 0.2.
    return 1.0f - std::sqrt(1.0f - Pow(x, 2.0f));
}
float ZDEase::EaseOutCirc(float x) {
    return std::sqrt(1.0f - Pow(x - 1.0f, 2.0f));
}
float ZDEase::EaseInOutCirc(float x) {
    return x < 0.5f ? (1.0f - std::sqrt(1.0f - Pow(2.0f * x, 2.0f))) / 2.0f
                    : (std::sqrt(1.0f - Pow(-2.0f * x + 2.0f, 2.0f)) + 1.0f) / 2.0f;
}

float ZDEase::EaseInElastic(float x) {
    // The formula gives about -0.0005 at x = 0, so the ends are returned exactly.
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    return -Pow(2.0f, 10.0f * x - 10.0f) * std::sin((x * 10.0f - 10.75f) * C4);
}
float ZDEase::EaseOutElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    // A decaying sine around 1: x = 0.15 gives 1 + 2^-1.5, about 1.354, the sine being at its peak
    // there.
    return Pow(2.0f, -10.0f * x) * std::sin((x * 10.0f - 0.75f) * C4) + 1.0f;
}
float ZDEase::EaseInOutElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    // The swing grows up to the middle and decays after it; at x = 0.5 the sine is -1 and the
    // second formula gives 0.5.
    return x < 0.5f ? -(Pow(2.0f, 20.0f * x - 10.0f) * std::sin((20.0f * x - 11.125f) * C5)) / 2.0f
                    : (Pow(2.0f, -20.0f * x + 10.0f) * std::sin((20.0f * x - 11.125f) * C5)) / 2.0f + 1.0f;
}

float ZDEase::EaseInBounce(float x) {
    // The outward bounce reversed in both time and value.
    return 1.0f - EaseOutBounce(1.0f - x);
}
float ZDEase::EaseOutBounce(float x) {
    constexpr float N1 = OUT_BOUNCE_N1;
    constexpr float D1 = OUT_BOUNCE_D1;
    // Four parabolas of equal steepness make up the bounces. This one reaches 1 at x = 1 / 2.75;
    // the next three dip to 0.75, 0.9375 and 0.984375 and return to 1.
    if (x < 1.0f / D1) return N1 * x * x;
    if (x < 2.0f / D1) {
        // Shifts x so that the parabola's lowest point lies at 1.5 / D1, midway between the two
        // contacts.
        x -= 1.5f / D1;
        return N1 * x * x + 0.75f;
    }
    // The one boundary compared in double precision: 2.5 / 2.75 is 0.9090909090909091.
    if (static_cast<double>(x) < 2.5 / static_cast<double>(D1)) {
        x -= 2.25f / D1;
        return N1 * x * x + 0.9375f;
    }
    x -= 2.625f / D1;
    return N1 * x * x + 0.984375f;
}
float ZDEase::EaseInOutBounce(float x) {
    // Half-size copies of the two bounces, joined at 0.5: x = 0.25 gives (1 - 0.765625) / 2, about
    // 0.117.
    return x < 0.5f ? (1.0f - EaseOutBounce(1.0f - 2.0f * x)) / 2.0f
                    : (1.0f + EaseOutBounce(2.0f * x - 1.0f)) / 2.0f;
}

}  // namespace ZDGameplay
