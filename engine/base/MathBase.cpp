// Implementations of the maths values' non-trivial operations.
#include <cmath>
#include <cstdio>

#include "engine/base/Bounds.h"
#include "engine/base/Color.h"
#include "engine/base/Mathf.h"
#include "engine/base/Matrix4x4.h"
#include "engine/base/Plane.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"

namespace eng {

// Follows the target like a critically damped spring. The caller keeps velocity between calls,
// since each step starts from the speed the last one left. From 0 to 10 at rest, with smoothTime
// 0.5, deltaTime 0.1 and no speed limit in effect, omega is 4, change -10 and temp -4, so the step
// ends near 0.62 with velocity near 10.7.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x by a polynomial: x = 0.4 gives 1 / 1.4918 = 0.6703, as the true value does
    // to four places. For large x it falls towards 0 without turning negative, so long frames stay
    // stable.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits the speed by limiting the distance the spring sees; target is then moved to match,
    // which is why originalTo is kept for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step passed the target from either side, and also when it rests on it. The
    // result then snaps to the target. As output has just been set to originalTo, velocity becomes
    // 0; the deltaTime test avoids 0 / 0.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

// ---- Vector2

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float dist = d.Magnitude();
    // A non-negative maxDelta covers dist == 0 with the first test. The second matters for a
    // negative maxDelta, which moves away from the target and would otherwise divide by zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength) return v.Normalized() * maxLength;
    return v;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can take the quotient just past 1 for parallel vectors, and acos would then return
    // NaN.
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    float unsignedAngle = Angle(from, to);
    // The sign comes from the z of the cross product: (1, 0) to (0, 1) gives 1 * 1 - 0 * 0 = 1, so
    // +90, and the reverse gives -90.
    float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
    return unsignedAngle * sign;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    // The Vector3 version updates the velocity by reference, so it works on a copy that is written
    // back afterwards.
    Vector3 v(velocity);
    Vector3 r = Vector3::SmoothDamp(Vector3(current), Vector3(target), v, smoothTime, maxSpeed, deltaTime);
    velocity = Vector2(v);
    return Vector2(r);
}

// ---- Vector3

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.Magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    if (v.SqrMagnitude() > maxLength * maxLength) return v.Normalized() * maxLength;
    return v;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

// Positive when axis points to the same side as Cross(from, to), so swapping the vectors or
// negating the axis flips the sign.
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    Vector3 c = Cross(from, to);
    return a * Mathf::Sign(Dot(axis, c));
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.SqrMagnitude();
    if (sq < 1e-15f) return {};
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) on (2, 0, 0) gives 6
    // / 4 = 1.5 and so (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

// Turns the direction and blends the length separately. Halfway from (1, 0, 0) to (0, 3, 0) the
// direction is turned by 45 degrees and the length is 2, giving about (1.41, 1.41, 0). A vector
// too short to have a direction falls back to a straight blend.
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float la = a.Magnitude(), lb = b.Magnitude();
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(dot) * t;
    // The part of nb at right angles to na; once normalised, it spans with na the plane of the
    // turn. It vanishes when the two are parallel or opposite, which the next test handles.
    Vector3 rel = (nb - na * dot);
    if (rel.SqrMagnitude() < 1e-12f) {
        if (dot > 0) return LerpUnclamped(a, b, t);
        // opposite: turn around any perpendicular axis
        Vector3 axis = std::fabs(na.x) < 0.9f ? Cross(na, Vector3::right()) : Cross(na, Vector3::up());
        // Crossing with right, or with up when na lies close to the x axis, keeps this vector well
        // away from zero length.
        rel = axis;
    }
    rel.Normalize();
    Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
    return dir * (la + (lb - la) * t);
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxMagnitude) {
    float lc = current.Magnitude(), lt = target.Magnitude();
    if (lc < 1e-6f || lt < 1e-6f) return MoveTowards(current, target, maxMagnitude);
    float angle = Angle(current, target) * Mathf::Deg2Rad;
    float newLen = Mathf::MoveTowards(lc, lt, maxMagnitude);
    if (angle < 1e-6f) return current / lc * newLen;
    // The share of the whole turn allowed in this step: 0.785 of 1.571 radians is about 0.5. A
    // negative maxRadians does not turn away, because Slerp clamps t to 0.
    float t = std::fmin(1.0f, maxRadians / angle);
    Vector3 dir = Slerp(current / lc, target / lt, t).Normalized();
    return dir * newLen;
}

// The same spring as Mathf::SmoothDamp, with the same constants, so a change to one belongs in the
// other. The speed limit applies to the length of the offset and not to each axis, which keeps the
// direction of travel.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = ClampMagnitude(change, maxChange);
    target = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vector3 output = target + (change + temp) * exp;
    // Positive when the output lies beyond the target as seen from current; this replaces the
    // comparison of signs in the float version.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : Vector3();
    }
    return output;
}

// ---- Quaternion

Quaternion Quaternion::Normalize(Quaternion q) {
    float m = std::sqrt(Dot(q, q));
    if (m < 1e-8f) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

// A quaternion stores half the angle: 90 degrees around up gives sin and cos of 45, so (0, 0.707,
// 0, 0.707).
Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return identity();
    float h = angleDeg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// EulerAngles takes this exact order apart again, so the two must change together.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // z first, then x, then y: q = qy * qx * qz
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
}

// Expects unit axes at right angles to each other, forming a right-handed rotation. In each branch
// s is four times the component set to 0.25 * s, and the branch is chosen so that this component
// is not near zero, as the others are divided by s. A half turn around y has diagonal -1, 1, -1
// and trace -1, so the m11 branch runs: s = 4, q.y = 1 and q.w = 0.
static Quaternion FromBasis(Vector3 x, Vector3 y, Vector3 z) {
    // columns x, y, z of a rotation matrix
    float m00 = x.x, m01 = y.x, m02 = z.x;
    float m10 = x.y, m11 = y.y, m12 = z.y;
    float m20 = x.z, m21 = y.z, m22 = z.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    // Takes out the small length error left by axes that are not quite orthonormal.
    return Quaternion::Normalize(q);
}

// up only has to lie roughly upwards: x is built at right angles to it and to forward, and y is
// then rebuilt from z and x. Forward (0, 0, 1) with up (0, 1, 0) gives the identity. A zero up
// takes the same fallback as a parallel one.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = forward.Normalized();
    if (z.SqrMagnitude() == 0.0f) return identity();
    Vector3 x = Vector3::Cross(up, z);
    if (x.SqrMagnitude() < 1e-12f) {
        // forward parallel to up: keep the world's right as the right-hand side, so looking
        // straight up or down is a plain pitch and not also a half turn
        x = Vector3::ProjectOnPlane(std::fabs(z.x) < 0.9f ? Vector3::right() : Vector3::forward(), z);
    }
    x.Normalize();
    Vector3 y = Vector3::Cross(z, x);
    return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return identity();
    float d = Vector3::Dot(a, b);
    // Turns below about 0.08 degrees count as none.
    if (d > 0.999999f) return identity();
    // For opposite vectors the cross product and 1 + d both vanish, so the general formula has no
    // axis. Any perpendicular axis will do for a half turn; up replaces right when a lies along
    // the x axis.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Gets the half angle without trigonometry: at 90 degrees c has length 1 and w is 1, which
    // normalises to 0.707 and 0.707, the sine and cosine of 45.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosom = Dot(a, b);
    // q and -q are the same rotation; flipping b takes the shorter way round.
    if (cosom < 0.0f) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float s0, s1;
    // Close rotations make sinom nearly 0, so the weights turn linear. This also keeps acos from
    // seeing a cosom that rounding took above 1. For a turn of 90 degrees omega is 45, and t = 0.5
    // gives both weights 0.541.
    if (1.0f - cosom > 1e-6f) {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    } else {
        s0 = 1.0f - t;
        s1 = t;
    }
    return Normalize({s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

// Cheaper than Slerp, as it blends linearly and normalises, but the turning speed is not constant
// over t.
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Differences below about
    // 0.16 degrees read as exactly 0, which RotateTowards relies on for its test.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // 30 of 90 degrees gives t = 1/3. The upper limit stops at the target; a negative maxDegrees
    // turns away from it, since t is not clamped below.
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
    Matrix4x4 r = Matrix4x4::Rotate(Normalize(*this));
    auto wrap = [](float deg) {
        float v = std::fmod(deg, 360.0f);
        // fmod keeps the sign, so -90 becomes 270. The next line sends values that rounding left
        // just under 360, or at it, to 0.
        if (v < 0.0f) v += 360.0f;
        if (v >= 360.0f - 1e-4f) v = 0.0f;
        return v;
    };
    // r(1, 2) = -sin x; r(0, 2) and r(2, 2) carry cos x. Only when cos x is lost to rounding are y
    // and z inseparable (gimbal lock); before that, atan2 still recovers both accurately.
    float m12 = r(1, 2);
    float cosX = std::sqrt(r(0, 2) * r(0, 2) + r(2, 2) * r(2, 2));
    // cosX is never negative, so xr stays within -90 to 90 degrees and wraps to 0..90 or 270..360.
    // Other x angles come back as an equal rotation with different y and z.
    float xr = std::atan2(-m12, cosX);
    float yr, zr;
    if (cosX > 1e-5f) {
        yr = std::atan2(r(0, 2), r(2, 2));
        zr = std::atan2(r(1, 0), r(1, 1));
    } else {
        // Gives the whole remaining turn to y; with z = 0 the first matrix column is (cos y, 0,
        // -sin y).
        zr = 0.0f;
        yr = std::atan2(-r(2, 0), r(0, 0));
    }
    return {wrap(xr * Mathf::Rad2Deg), wrap(yr * Mathf::Rad2Deg), wrap(zr * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // Picks the sign of the quaternion that keeps the angle within 0 to 180 degrees.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    angleDeg = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
    // s is the sine of half the angle. Near 0 there is no meaningful axis, and dividing would only
    // magnify noise, so right stands in.
    axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

// ---- Matrix4x4

Matrix4x4 Matrix4x4::Zero() {
    Matrix4x4 r;
    for (float& v : r.m) v = 0.0f;
    return r;
}

// Elements are stored column by column, so 12 to 14 are the top of the last column. The rest must
// come from the default constructor as identity; Scale and Ortho depend on that too.
Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// q must have unit length, as nothing is normalised here; EulerAngles does so before calling.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r;
    r(0, 0) = 1 - 2 * (y * y + z * z);
    r(0, 1) = 2 * (x * y - z * w);
    r(0, 2) = 2 * (x * z + y * w);
    r(1, 0) = 2 * (x * y + z * w);
    r(1, 1) = 1 - 2 * (x * x + z * z);
    r(1, 2) = 2 * (y * z - x * w);
    r(2, 0) = 2 * (x * z - y * w);
    r(2, 1) = 2 * (y * z + x * w);
    r(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

// Equals Translate * Rotate * Scale without the two products: scaling first means multiplying each
// rotation column by its own factor.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    for (int i = 0; i < 3; ++i) {
        r.m[i] *= s.x;
        r.m[4 + i] *= s.y;
        r.m[8 + i] *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Looks along +z, and row 3 copies z into w for the perspective divide. Depth runs from -1 at n to
// 1 at f: with n = 1 and f = 3 the terms are 2 and -3, so z = 1 gives -1 / 1 and z = 3 gives 3 /
// 3. fovDeg is the full vertical angle; n and f must differ and aspect must not be 0.
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float n, float f) {
    Matrix4x4 r = Zero();
    float t = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    r(0, 0) = t / aspect;
    r(1, 1) = t;
    r(2, 2) = (f + n) / (f - n);
    r(2, 3) = -2.0f * f * n / (f - n);
    r(3, 2) = 1.0f;
    return r;
}

// Maps each range to -1..1: l = 0 and rr = 10 give scale 0.2 and offset -1. The two ends of a
// range must differ, or the division is by zero.
Matrix4x4 Matrix4x4::Ortho(float l, float rr, float b, float t, float n, float f) {
    Matrix4x4 r;
    r(0, 0) = 2.0f / (rr - l);
    r(1, 1) = 2.0f / (t - b);
    r(2, 2) = 2.0f / (f - n);
    r(0, 3) = -(rr + l) / (rr - l);
    r(1, 3) = -(t + b) / (t - b);
    r(2, 3) = -(f + n) / (f - n);
    return r;
}

// The view matrix: its rows are the camera's axes, and the last column moves eye to the origin.
// forward is a direction, not a point to look at, and must not be parallel to up, since x comes
// from their cross product.
Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 forward, Vector3 up) {
    Vector3 z = forward.Normalized();
    Vector3 x = Vector3::Cross(up, z).Normalized();
    Vector3 y = Vector3::Cross(z, x);
    Matrix4x4 r;
    r(0, 0) = x.x; r(0, 1) = x.y; r(0, 2) = x.z; r(0, 3) = -Vector3::Dot(x, eye);
    r(1, 0) = y.x; r(1, 1) = y.y; r(1, 2) = y.z; r(1, 3) = -Vector3::Dot(y, eye);
    r(2, 0) = z.x; r(2, 1) = z.y; r(2, 2) = z.z; r(2, 3) = -Vector3::Dot(z, eye);
    return r;
}

// The product applies o first and then this matrix.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    // Undoes the perspective scaling. Where w is 0 the point has no finite image and the raw x, y,
    // z are returned.
    float w = r.w != 0.0f ? 1.0f / r.w : 1.0f;
    return {r.x * w, r.y * w, r.z * w};
}

// Skips the bottom row and the divide, so it matches MultiplyPoint only for matrices whose last
// row is 0, 0, 0, 1, not for projections.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation, as suits directions and offsets. Scale still applies, so a unit
// vector may not stay one.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::Transposed() const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[row * 4 + c] = m[c * 4 + row];
    return r;
}

// Builds the transposed cofactors and divides them by the determinant, so it handles projections
// as well as plain transforms.
Matrix4x4 Matrix4x4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // A zero matrix is the sign of failure. The limit is absolute, so very small scales count as
    // singular too: a uniform scale of 1e-7 has determinant 1e-21.
    if (std::fabs(det) < 1e-20f) return Zero();
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
    return r;
}

// Column lengths are never negative, so a mirrored axis reads as a positive scale.
Vector3 Matrix4x4::LossyScale() const {
    return {Vector3(m[0], m[1], m[2]).Magnitude(), Vector3(m[4], m[5], m[6]).Magnitude(),
            Vector3(m[8], m[9], m[10]).Magnitude()};
}

// Dividing out the column lengths removes the scale. The columns must still form a right-handed
// set, which a mirroring scale breaks.
Quaternion Matrix4x4::GetRotation() const {
    Vector3 x = Vector3(m[0], m[1], m[2]).Normalized();
    Vector3 y = Vector3(m[4], m[5], m[6]).Normalized();
    Vector3 z = Vector3(m[8], m[9], m[10]).Normalized();
    return FromBasis(x, y, z);
}

// ---- Plane

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float vdot = Vector3::Dot(ray.direction, normal);
    // The plane holds the points where Dot(p, normal) + distance is 0. From (0, 5, 0) straight
    // down onto normal (0, 1, 0) with distance 0, vdot is -1 and ndot -5, so enter is 5.
    float ndot = -Vector3::Dot(ray.origin, normal) - distance;
    if (std::fabs(vdot) < 1e-8f) {
        enter = 0.0f;
        return false;
    }
    enter = ndot / vdot;
    // Hits count from both sides of the plane. When it lies behind the ray, enter is still set, to
    // a negative value, and a ray starting on it gets 0; both return false.
    return enter > 0.0f;
}

}  // namespace eng
