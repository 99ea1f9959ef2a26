/*
 * Holds positions, directions, velocities and Euler angles as three plain floats, with the
 * arithmetic on them. Static helpers take vectors by value and hand back their result, while
 * Normalize and the compound operators change the vector in place. Distance and Normalized both
 * build on Magnitude. Equality is tolerant rather than exact, so two vectors that compare equal
 * may still differ in their bits.
 */
#pragma once
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Vector2.h"

namespace eng {

/// Left-handed, y up, +z forward, +x right.
struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0) {}
    // Explicit in both directions, because a silent conversion would drop z or invent a zero for
    // it.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root, so compare it with a squared limit: for a range of 5, test against
    // 25.
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    /// A unit vector in the same direction; a (near) zero vector stays zero.
    Vector3 Normalized() const {
        float m = Magnitude();
        // The threshold avoids dividing by a length close to zero. (0, 3, 4) has m = 5 and gives
        // (0, 0.6, 0.8), but a vector 0.000001 long gives zero, so callers can't assume a result
        // of length 1.
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
    }
    void Normalize() { *this = Normalized(); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b) {
        // Swapping a and b negates the result: right crossed with up gives (0, 0, 1), which is
        // forward. Parallel vectors give zero.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
    /// Rotates `current` towards `target` by at most maxRadians and changes its length by at most maxMagnitude.
    static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxMagnitude);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    /// Unsigned angle in degrees; 0 when either vector is zero.
    static float Angle(Vector3 from, Vector3 to);
    /// Angle in degrees, signed by the side of `axis` the rotation turns around.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    // Needs a normal of length 1. For (1, -1, 0) against up the dot is -1, so twice up is added
    // and the result is (1, 1, 0).
    static Vector3 Reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * Dot(dir, normal)); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // When one operand is NaN, std::fmin and std::fmax return the other one.
    static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
    /// Critically damped spring; `velocity` is kept by the caller between calls.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                              float deltaTime);
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime) {
        return SmoothDamp(current, target, velocity, smoothTime, Mathf::Infinity, deltaTime);
    }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    /// Approximate equality (squared distance below 1e-10), as game code expects of ==.
    bool operator==(Vector3 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    // The tolerance isn't transitive: x values of 0, 0.000008 and 0.000016 match their neighbours,
    // yet the first and last differ. A vector holding NaN is unequal even to itself.
    bool operator!=(Vector3 o) const { return !(*this == o); }
    // Indices aren't checked: anything other than 0 or 1, including -1 and 3, reaches z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return {v.x * s, v.y * s, v.z * s}; }

}  // namespace eng
