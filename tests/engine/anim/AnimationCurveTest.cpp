/*
 * Checks curve evaluation inside the key range, wrapping outside it, and editing of the key list.
 * The first test runs a table of curves, each sampled at one time, while the other two change a
 * single curve step by step, so their later expectations depend on the calls before them. The
 * expected values are small enough to work out by hand.
 */
#include "engine/anim/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using eng::AnimationCurve;
using eng::Keyframe;
using eng::KeyInterpolation;
using eng::WrapMode;

TEST(AnimationCurve, EvaluatesEachInterpolationKind) {
    const float inf = std::numeric_limits<float>::infinity();
    // The last two Keyframe arguments are the incoming and outgoing tangents, so this segment
    // leaves with slope 2 and arrives with slope -1.
    AnimationCurve withTangents({Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 0)});
    struct Case {
        const char* what;
        AnimationCurve curve;
        float t;
        float expected;
    };
    // The key at the start of a segment chooses its interpolation: the "linear key" row gives 4 *
    // 0.25 = 1 and ignores the tangents of 9 on the second key. A constant key holds its value up
    // to, but not including, the next key's time. Where two keys share a time, the later one wins
    // at that time. An empty curve gives 0.
    const Case cases[] = {
        {"linear preset", AnimationCurve::Linear(1, 10, 3, 20), 2.5f, 17.5f},
        {"linear preset start", AnimationCurve::Linear(1, 10, 3, 20), 1.0f, 10.0f},
        {"linear preset end", AnimationCurve::Linear(1, 10, 3, 20), 3.0f, 20.0f},
        // Flat tangents: a smoothstep, 3s^2 - 2s^3 at s = 0.25 is 0.15625.
        {"ease in-out", AnimationCurve::EaseInOut(0, 0, 4, 8), 1.0f, 8 * 0.15625f},
        {"ease in-out middle", AnimationCurve::EaseInOut(0, 0, 4, 8), 2.0f, 4.0f},
        {"constant preset", AnimationCurve::Constant(0, 5, 3), 2.0f, 3.0f},
        // Hermite: h00*0 + h10*2*2 + h01*1 + h11*2*(-1) at s = 0.5 -> 0.5 + 0.5 + 0.25 = 1.25.
        {"cubic tangents", withTangents, 1.0f, 1.25f},
        {"linear key", AnimationCurve({Keyframe(0, 0, 0, 0, KeyInterpolation::LINEAR), Keyframe(1, 4, 9, 9)}),
         0.25f, 1.0f},
        {"constant key", AnimationCurve({Keyframe(0, 2, 0, 0, KeyInterpolation::CONSTANT), Keyframe(1, 4)}),
         0.99f, 2.0f},
        {"constant key reaches next",
         AnimationCurve({Keyframe(0, 2, 0, 0, KeyInterpolation::CONSTANT), Keyframe(1, 4)}), 1.0f, 4.0f},
        {"infinite tangent steps", AnimationCurve({Keyframe(0, 2, 0, inf), Keyframe(1, 4)}), 0.5f, 2.0f},
        {"three keys, second segment",
         AnimationCurve({Keyframe(0, 0, 0, 0, KeyInterpolation::LINEAR),
                         Keyframe(1, 2, 0, 0, KeyInterpolation::LINEAR), Keyframe(3, 0)}),
         2.0f, 1.0f},
        {"unsorted keys",
         AnimationCurve({Keyframe(1, 4, 0, 0, KeyInterpolation::LINEAR),
                         Keyframe(0, 0, 0, 0, KeyInterpolation::LINEAR)}),
         0.5f, 2.0f},
        {"jump at equal times",
         AnimationCurve({Keyframe(0, 0), Keyframe(1, 0), Keyframe(1, 5), Keyframe(2, 5)}), 1.0f, 5.0f},
        {"empty", AnimationCurve(), 3.0f, 0.0f},
        {"one key", AnimationCurve({Keyframe(2, 7)}), -3.0f, 7.0f},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since all rows share one expectation.
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f);
    }
}

TEST(AnimationCurve, WrapModesOutsideTheKeyRange) {
    // Between the keys the value is simply t - 1, over a range 2 long.
    AnimationCurve curve({Keyframe(1, 0, 0, 0, KeyInterpolation::LINEAR), Keyframe(3, 2)});
    // With no wrap mode set, times outside the range take the nearest end key's value.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(9.0f), 2.0f);

    curve.SetPostWrapMode(WrapMode::LOOP);
    curve.SetPreWrapMode(WrapMode::LOOP);
    // One range length is taken off: 3.5 becomes 1.5, which gives 0.5. Before the start it is
    // added: 0.5 becomes 2.5, which gives 1.5.
    EXPECT_NEAR(curve.Evaluate(3.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(0.5f), 1.5f, 1e-5f);

    curve.SetPostWrapMode(WrapMode::PING_PONG);
    // Now 3.5 is reflected at the end key to 2.5. A full there-and-back is 4 long, so 5.5 is the
    // same as 1.5, on the way forward again.
    EXPECT_NEAR(curve.Evaluate(3.5f), 1.5f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(5.5f), 0.5f, 1e-5f);
}

TEST(AnimationCurve, EditingKeepsTimeOrderAndRejectsBadKeys) {
    AnimationCurve curve;
    // AddKey returns the index at which the key lands, not the count, so an earlier time gets 0
    // and pushes the others up.
    EXPECT_EQ(curve.AddKey(2, 1), 0);
    EXPECT_EQ(curve.AddKey(0, 5), 0);
    EXPECT_EQ(curve.AddKey(1, 3), 1);
    // The key at time 0 moves to time 3 and is sorted again, which leaves times 1, 2, 3 and makes
    // its new index 2.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 9)), 2);
    EXPECT_FLOAT_EQ(curve[0].time, 1.0f);
    EXPECT_FLOAT_EQ(curve.EndTime(), 3.0f);

    EXPECT_THROW(curve.AddKey(std::nanf(""), 0), std::invalid_argument);
    // A key's value must be finite, although an infinite tangent is accepted and means a step.
    EXPECT_THROW(curve.AddKey(0, std::numeric_limits<float>::infinity()), std::invalid_argument);
    // With three keys the last valid index is 2.
    EXPECT_THROW(curve.RemoveKey(3), std::out_of_range);
    EXPECT_EQ(curve.KeyCount(), 3);  // nothing was lost to the rejected edits
}
