/*
 * Checks the vector, quaternion, matrix and scalar maths against results worked out by hand and
 * against identities such as a matrix times its inverse. The cases also fix the conventions other
 * code relies on: +x right, +y up, +z forward, angles in degrees, and products whose rightmost
 * factor acts first. Two helpers compare with a tolerance and return a result carrying the
 * differing values, so a failed EXPECT_TRUE still shows them. Degenerate input, such as zero
 * vectors and singular matrices, must give a defined result instead of NaN.
 */
#include <gtest/gtest.h>

#include "engine/base/Mathf.h"
#include "engine/base/Matrix4x4.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"

namespace eng {
namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    // Measures the length of the difference, so the tolerance covers all three components
    // together. A NaN makes the comparison false and so counts as a failure.
    if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float maxDegrees = 0.05f) {
    // Both are normalised first, so that a difference in length alone isn't reported as a
    // difference in rotation.
    float angle = Quaternion::Angle(a.Normalized(), b.Normalized());
    if (angle <= maxDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

TEST(MathBase, EulerAppliesZThenXThenY) {
    struct Case {
        Vector3 euler, in, out;
    };
    // The rows with two angles tell the orders apart. For {90, 0, 90}, z turns right to up and x
    // then turns up to forward; with x first, right would stay put and end as up.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},   // yaw turns forward to the right
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},    // positive pitch looks down
        {{0, 0, 90}, Vector3::right(), Vector3::up()},        // roll
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},   // x before y: y leaves "down" alone
        {{0, 90, 90}, Vector3::up(), Vector3::forward()},     // z before y
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},  // z before x: right, up, then forward
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.out))
            << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    // Read right to left: 10 about z, then 20 about x, then 30 about y.
    Quaternion composed = Quaternion::AngleAxis(30, Vector3::up()) *
                          Quaternion::AngleAxis(20, Vector3::right()) *
                          Quaternion::AngleAxis(10, Vector3::forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(20, 30, 10), composed));
}

TEST(MathBase, EulerAnglesRoundTrip) {
    // At a pitch of 90 or -90 (270 is the same), yaw and roll turn about the same line, so many
    // angle triples describe one rotation. The values at 89.5 and 89.9 probe the approach to that
    // point.
    const Vector3 cases[] = {{10, 20, 30},    {0, 0, 0},      {45, 200, 300},     {-30, -60, -10},
                             {89.5f, 30, 40}, {89.9f, 10, 5}, {90, 30, 0},        {-90, 15, 0},
                             {90, 30, 50},    {270, 10, 20},  {-89.5f, 100, 200}, {180, 0, 0},
                             {0, 359, 0}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.EulerAngles();
        for (int i = 0; i < 3; ++i) {
            // Angles are reported in [0, 360), so a tiny negative one must not be rounded up to
            // 360 itself.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Compares rotations, because the angles that come back may differ from those put in.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 0.1f)) << e.x << " " << e.y << " " << e.z;
    }
    // Away from the poles, with angles in the normal range, the same three numbers must return.
    Vector3 plain = Quaternion::Euler(10, 20, 30).EulerAngles();
    EXPECT_TRUE(Near(plain, {10, 20, 30}, 1e-3f));
    EXPECT_TRUE(Near(Quaternion::Euler(-10, 0, 0).EulerAngles(), {350, 0, 0}, 1e-3f));
}

TEST(MathBase, AngleAxisAndLookRotation) {
    // The length of the axis doesn't matter, and a zero axis means no rotation.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, {0, 2, 0}), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity()));
    float angle;
    Vector3 axis;
    Quaternion::AngleAxis(70, Vector3(1, 1, 0)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3(1, 1, 0).Normalized()));

    // The last two point along the default up direction, which then can't settle the roll.
    const Vector3 forwards[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {-0.3f, -0.2f, 0.9f},
                                {0, 1, 0}, {0, -1, 0}};
    for (Vector3 f : forwards) {
        Quaternion q = Quaternion::LookRotation(f);
        EXPECT_TRUE(Near(q * Vector3::forward(), f.Normalized()));
        Vector3 up = q * Vector3::up();
        // The up direction must be perpendicular to the view, not simply copied from the up
        // argument.
        EXPECT_NEAR(Vector3::Dot(up, f.Normalized()), 0.0f, 1e-5f);
        // Looking straight up or down leaves up.y at 0, hence the small slack.
        EXPECT_GE(up.y, -1e-5f);  // never upside down
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0)));
    // looking straight up or down keeps +x as the right-hand side (no roll)
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::up()), Quaternion::Euler(-90, 0, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down()), Quaternion::Euler(90, 0, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));
    // The up hint leans 45 degrees to the right. Positive roll takes right towards up, so this
    // lean is -45.
    Quaternion tilted = Quaternion::LookRotation(Vector3::forward(), Vector3(1, 1, 0));
    EXPECT_TRUE(SameRotation(tilted, Quaternion::Euler(0, 0, -45)));
}

TEST(MathBase, Slerp) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));  // clamped
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
    // the negated quaternion is the same rotation: still the short way round
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
    // At the midpoint Lerp and Slerp agree by symmetry; at other fractions they would differ
    // slightly.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));

    EXPECT_TRUE(
        Near(Vector3::Slerp(Vector3::right(), Vector3::forward(), 0.5f), Vector3(1, 0, 1).Normalized()));
    // Direction and length are blended separately: halfway between lengths 2 and 4 is 3. A
    // straight blend would give (1, 0, 2), about 2.24 long and pointing elsewhere.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right() * 2, Vector3::forward() * 4, 0.5f),
                     Vector3(1, 0, 1).Normalized() * 3));
    // A straight blend of opposite vectors would pass through zero, so the length is checked too.
    Vector3 half = Vector3::Slerp(Vector3::right(), Vector3::left(), 0.5f);  // opposite: any perpendicular
    EXPECT_NEAR(half.Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(half, Vector3::right()), 0.0f, 1e-5f);
}

TEST(MathBase, MatrixTrsAndInverse) {
    // The scale differs on each axis, so applying it after the rotation instead of before would
    // change the results.
    Vector3 t(1, -2, 3), s(2, 0.5f, 3);
    Quaternion r = Quaternion::Euler(30, 45, 60);
    Matrix4x4 m = Matrix4x4::TRS(t, r, s);
    Vector3 p(0.3f, 4, -1);
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), t + r * Vector3::Scale(s, p)));
    // MultiplyPoint also divides by w, which is 1 for a matrix without projection, so both must
    // agree.
    EXPECT_TRUE(Near(m.MultiplyPoint(p), m.MultiplyPoint3x4(p)));
    // Directions ignore the translation.
    EXPECT_TRUE(Near(m.MultiplyVector(p), r * Vector3::Scale(s, p)));
    EXPECT_TRUE(Near(m.GetPosition(), t));
    EXPECT_TRUE(Near(m.LossyScale(), s));
    EXPECT_TRUE(SameRotation(m.GetRotation(), r));
    EXPECT_TRUE(Near(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p));
    Matrix4x4 product = m * m.Inverse();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], Matrix4x4::identity().m[i], 1e-5f) << i;
    // The same order as TRS: scale first, then rotate, then move.
    Matrix4x4 composed = Matrix4x4::Translate(t) * Matrix4x4::Rotate(r) * Matrix4x4::Scale(s);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(composed.m[i], m.m[i], 1e-5f) << i;

    // Flattening y loses information, so no inverse exists; the result is all zeros.
    Matrix4x4 singular = Matrix4x4::Scale({1, 0, 1});
    for (float v : singular.Inverse().m) EXPECT_EQ(v, 0.0f);

    Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
    // The near plane maps to depth -1 and the far plane to 1, with points in front of the camera
    // at positive z.
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(proj.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);
}

TEST(MathBase, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        float from, to, smoothTime, dt;
    };
    // Covers rising and falling targets and coarse steps; in the last row one step is 20 times the
    // smoothing time, where a naive integrator would overshoot.
    const Case cases[] = {
        {0, 10, 0.3f, 0.02f}, {5, -3, 0.1f, 0.016f}, {0, 1, 0.5f, 0.25f}, {0, 1, 0.05f, 1.0f}};
    for (const auto& c : cases) {
        // The velocity is updated by each call and fed to the next, so the scalar and the vector
        // each need their own.
        float x = c.from, v = 0;
        Vector3 xv(c.from, 0, 0), vv;
        float prev = x;
        for (int i = 0; i < 400; ++i) {
            x = Mathf::SmoothDamp(x, c.to, v, c.smoothTime, c.dt);
            xv = Vector3::SmoothDamp(xv, Vector3(c.to, 0, 0), vv, c.smoothTime, c.dt);
            // moves monotonically towards the target and never past it
            if (c.to > c.from) {
                // Rounding may cost a hair of progress, but the limit at the target has no slack.
                ASSERT_GE(x, prev - 1e-6f);
                ASSERT_LE(x, c.to);
                ASSERT_LE(xv.x, c.to);
            } else {
                ASSERT_LE(x, prev + 1e-6f);
                ASSERT_GE(x, c.to);
                ASSERT_GE(xv.x, c.to);
            }
            prev = x;
        }
        // Even the slowest case runs 8 s at a smoothing time of 0.3, over 26 times as long, so it
        // must have settled.
        EXPECT_NEAR(x, c.to, 1e-3f);
        EXPECT_NEAR(v, 0.0f, 1e-2f);
        EXPECT_NEAR(xv.x, c.to, 1e-3f);
    }
    float v = 0;
    // The limit allows 5 * 0.1 = 0.5 in this step, however far away the target is.
    float x = Mathf::SmoothDamp(0, 100, v, 1.0f, 5.0f, 0.1f);  // max speed 5
    EXPECT_LE(x, 0.5f + 1e-4f);
    EXPECT_GT(x, 0.0f);
}

TEST(MathBase, MoveTowardsAndSignedAngle) {
    // The step is a positive distance whichever way the target lies, and the last step lands
    // exactly on the target.
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    // The distance is 5, so a step of 1 covers a fifth of each component.
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 1), {0.6f, 0.8f, 0}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 10), {3, 4, 0}));
    // With no distance left, dividing by it would give NaN.
    EXPECT_TRUE(Near(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 1), {1, 1, 1}));
    EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {0, 2}, 0.5f) == Vector2(0, 0.5f));
    // Takes the short way, 20 degrees through 0, and leaves the result unwrapped: 365, not 5.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 15), 365, 1e-4f);

    // The sign is relative to the axis, so reversing the axis reverses it.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::down()), -90, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3(1, 0, 1), Vector3::up()), 45, 1e-3f);
    // In 2D, counterclockwise is positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90, 1e-3f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90, 1e-3f);
    // A zero vector has no direction, so the angle is defined as 0.
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
    // The shortest turn from the first angle to the second: 20, not -340.
    EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20, 1e-4f);
    EXPECT_NEAR(Mathf::DeltaAngle(10, 350), -20, 1e-4f);
}

TEST(MathBase, NormalizeOfZeroStaysZero) {
    EXPECT_TRUE(Vector3::zero().Normalized() == Vector3::zero());
    // Not exactly zero, but too short to give a reliable direction, so it is treated as zero.
    EXPECT_TRUE(Vector3(1e-7f, 0, 0).Normalized() == Vector3::zero());
    EXPECT_TRUE(Vector2::zero().Normalized() == Vector2::zero());
    Vector3 v;
    v.Normalize();
    EXPECT_TRUE(v == Vector3::zero());
    EXPECT_TRUE(Near(Vector3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f}));
    // Four zeros are no rotation at all; w = 1 is what the identity has.
    Quaternion q = Quaternion::Normalize({0, 0, 0, 0});
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3::zero(), 1), Vector3::zero()));
}

}  // namespace
}  // namespace eng
