/*
 * Checks the easing functions against reference values, and the two lookups that turn a type or a
 * curve into a callable. One table pairs each type with its function, so the same row tests the
 * formula and the mapping. The remaining tests cover what the table cannot show: the linear
 * fallback, overshoot, joins between bounce segments, input outside 0..1, and who owns a curve.
 */
#include "game/presentation/ZDEase.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationCurve.h"

#include <cmath>

using ZDGameplay::ZDEase;
using Type = ZDEase::Type;

namespace {

// One row of the table: a type, the function it must map to, and that function's values at 0.3 and
// 0.8. The two points lie on either side of 0.5, so both halves of an in-out curve are covered.
struct EaseCase {
    const char* name;
    Type type;
    float (*fn)(float);
    // Reference values worked out independently in double precision.
    double at03;
    double at08;
};

// A new easing function needs a row here to be checked. For example, EaseInOutQuad gives 2 * 0.3 *
// 0.3 = 0.18 in its first half and 1 - 2 * 0.2 * 0.2 = 0.92 in its second. Values below 0 or above
// 1 in the Back and Elastic rows are intended.
const EaseCase CASES[] = {
    {"Linear", Type::LINEAR, ZDEase::Linear, 0.3, 0.8},
    {"EaseInSine", Type::IN_SINE, ZDEase::EaseInSine, 0.1089935, 0.690983},
    {"EaseOutSine", Type::OUT_SINE, ZDEase::EaseOutSine, 0.4539905, 0.9510565},
    {"EaseInOutSine", Type::IN_OUT_SINE, ZDEase::EaseInOutSine, 0.2061074, 0.9045085},
    {"EaseInBack", Type::IN_BACK, ZDEase::EaseInBack, -0.08019954, 0.2941978},
    {"EaseOutBack", Type::OUT_BACK, ZDEase::EaseOutBack, 0.9071323, 1.046451},
    {"EaseInOutBack", Type::IN_OUT_BACK, ZDEase::EaseInOutBack, -0.07883348, 1.092556},
    {"EaseInQuad", Type::IN_QUAD, ZDEase::EaseInQuad, 0.09, 0.64},
    {"EaseOutQuad", Type::OUT_QUAD, ZDEase::EaseOutQuad, 0.51, 0.96},
    {"EaseInOutQuad", Type::IN_OUT_QUAD, ZDEase::EaseInOutQuad, 0.18, 0.92},
    {"EaseInCubic", Type::IN_CUBIC, ZDEase::EaseInCubic, 0.027, 0.512},
    {"EaseOutCubic", Type::OUT_CUBIC, ZDEase::EaseOutCubic, 0.657, 0.992},
    {"EaseInOutCubic", Type::IN_OUT_CUBIC, ZDEase::EaseInOutCubic, 0.108, 0.968},
    {"EaseInQuart", Type::IN_QUART, ZDEase::EaseInQuart, 0.0081, 0.4096},
    {"EaseOutQuart", Type::OUT_QUART, ZDEase::EaseOutQuart, 0.7599, 0.9984},
    {"EaseInOutQuart", Type::IN_OUT_QUART, ZDEase::EaseInOutQuart, 0.0648, 0.9872},
    {"EaseInQuint", Type::IN_QUINT, ZDEase::EaseInQuint, 0.00243, 0.32768},
    {"EaseOutQuint", Type::OUT_QUINT, ZDEase::EaseOutQuint, 0.83193, 0.99968},
    {"EaseInOutQuint", Type::IN_OUT_QUINT, ZDEase::EaseInOutQuint, 0.03888, 0.99488},
    {"EaseInExpo", Type::IN_EXPO, ZDEase::EaseInExpo, 0.0078125, 0.25},
    {"EaseOutExpo", Type::OUT_EXPO, ZDEase::EaseOutExpo, 0.875, 0.9960938},
    {"EaseInOutExpo", Type::IN_OUT_EXPO, ZDEase::EaseInOutExpo, 0.03125, 0.9921875},
    {"EaseInCirc", Type::IN_CIRC, ZDEase::EaseInCirc, 0.0460608, 0.4},
    {"EaseOutCirc", Type::OUT_CIRC, ZDEase::EaseOutCirc, 0.7141428, 0.9797959},
    {"EaseInOutCirc", Type::IN_OUT_CIRC, ZDEase::EaseInOutCirc, 0.1, 0.9582576},
    {"EaseInElastic", Type::IN_ELASTIC, ZDEase::EaseInElastic, -0.00390625, -0.125},
    {"EaseOutElastic", Type::OUT_ELASTIC, ZDEase::EaseOutElastic, 0.875, 1.001953},
    {"EaseInOutElastic", Type::IN_OUT_ELASTIC, ZDEase::EaseInOutElastic, 0.02393889, 1.003906},
    {"EaseInBounce", Type::IN_BOUNCE, ZDEase::EaseInBounce, 0.069375, 0.6975},
    {"EaseOutBounce", Type::OUT_BOUNCE, ZDEase::EaseOutBounce, 0.680625, 0.94},
    {"EaseInOutBounce", Type::IN_OUT_BOUNCE, ZDEase::EaseInOutBounce, 0.045, 0.88625},
};

// Gets the plain function pointer out of the wrapper so that it can be compared. The lookup
// succeeds only if the stored callable has exactly this pointer type; a lambda that merely calls
// the same function would give null and fail the comparisons.
float (*TargetOf(const ZDEase::EaseFunction& f))(float) {
    auto* p = f.target<float (*)(float)>();
    return p ? *p : nullptr;
}

}  // namespace

TEST(ZDEase, EveryFunctionStartsAtZeroEndsAtOneAndFollowsItsFormula) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        // The ends need care in the exponential curves: a bare 2^(10x - 10) is about 0.00098 at 0,
        // far outside this tolerance.
        EXPECT_NEAR(c.fn(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(c.fn(1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(c.fn(0.3f), c.at03, 2e-6);
        EXPECT_NEAR(c.fn(0.8f), c.at08, 2e-6);
        // Each type 1..30 maps to the function of the same name; the same choice through the wrapper.
        EXPECT_EQ(ZDEase::GetEaseFunction(c.type), c.fn);
        EXPECT_EQ(TargetOf(ZDEase::GetEase(c.type)), c.fn);
    }
}

TEST(ZDEase, NoneLinearAndOutOfRangeTypesEaseLinearly) {
    for (int v : {0, 31, 32, 99, -1}) {
        SCOPED_TRACE(v);
        const auto f = ZDEase::GetEase(static_cast<Type>(v));
        EXPECT_EQ(TargetOf(f), &ZDEase::Linear);
        // Calls through the wrapper as well, since the check above compares only the address.
        EXPECT_FLOAT_EQ(f(0.42f), 0.42f);
    }
}

TEST(ZDEase, OutBackOvershootsNearSixTenths) {
    float peak = 0.0f, peakX = 0.0f;
    // Samples in steps of 0.001 and keeps the first highest value. The curve is flat around its
    // peak, so the position gets a looser tolerance than the height.
    for (int i = 0; i <= 1000; ++i) {
        const float x = static_cast<float>(i) / 1000.0f;
        const float y = ZDEase::EaseOutBack(x);
        if (y > peak) peak = y, peakX = x;
    }
    EXPECT_NEAR(peak, 1.1f, 1e-3f);
    EXPECT_NEAR(peakX, 0.58f, 0.02f);
    // Back curves undershoot on the other side.
    EXPECT_LT(ZDEase::EaseInBack(0.3f), 0.0f);
}

TEST(ZDEase, BounceSegmentsMeetAtTheirBoundaries) {
    // Just below and at each boundary the parabolas agree, so no jump shows in a tween.
    for (float b : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f}) {
        SCOPED_TRACE(b);
        // nextafter gives the closest float below the boundary, so the pair of calls straddles the
        // join between two parabolas.
        EXPECT_NEAR(ZDEase::EaseOutBounce(std::nextafter(b, 0.0f)), ZDEase::EaseOutBounce(b), 1e-5f);
    }
    // The first segment is 7.5625 * x * x, and 2.75 squared is 7.5625, so it reaches exactly 1
    // here.
    EXPECT_FLOAT_EQ(ZDEase::EaseOutBounce(1.0f / 2.75f), 1.0f);
    EXPECT_FLOAT_EQ(ZDEase::EaseOutBounce(2.5f / 2.75f), 1.0f);
}

TEST(ZDEase, InputIsNotClamped) {
    EXPECT_FLOAT_EQ(ZDEase::EaseInQuad(2.0f), 4.0f);
    EXPECT_FLOAT_EQ(ZDEase::Linear(-0.5f), -0.5f);
    // The circular curves take a square root: 1 - 1.5 * 1.5 = -1.25 has no real root, hence NaN. A
    // caller that can leave 0..1 has to clamp first.
    EXPECT_TRUE(std::isnan(ZDEase::EaseInCirc(1.5f)));
    EXPECT_TRUE(std::isnan(ZDEase::EaseOutCirc(-0.5f)));
}

TEST(ZDEase, CurveEaseEvaluatesItsOwnCopyAndNoCurveIsLinear) {
    EXPECT_EQ(TargetOf(ZDEase::GetEase(static_cast<const eng::AnimationCurve*>(nullptr))), &ZDEase::Linear);

    // The curve ends at 2 so that its result at 0.25 is 0.5, which plain linear easing (0.25)
    // could not produce by accident.
    eng::AnimationCurve curve = eng::AnimationCurve::Linear(0, 0, 1, 2);
    const auto ease = ZDEase::GetEase(&curve);
    EXPECT_FLOAT_EQ(ease(0.25f), 0.5f);
    // Emptying the source curve shows that the callable holds its own keys; one that kept a
    // pointer would now evaluate an empty curve.
    curve.SetKeys({});  // the tween chose its curve already
    EXPECT_FLOAT_EQ(ease(0.25f), 0.5f);
}
