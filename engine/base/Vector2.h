/*
 * Two-float value type whose binary operators return new vectors, while the compound assignments
 * and Normalize change the object in place. Length underlies much of it: Normalized divides by
 * Magnitude, and equality tests the squared length of the difference, so it tolerates small
 * errors. Lerp limits t and then hands over to LerpUnclamped.
 */
#pragma once
#include <cmath>

#include "engine/base/Mathf.h"

namespace eng {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the square root; compare it with squared limits, such as 25 for a distance of 5.
    float SqrMagnitude() const { return x * x + y * y; }
    /// A unit vector in the same direction; a (near) zero vector stays zero.
    Vector2 Normalized() const {
        float m = Magnitude();
        // The threshold avoids dividing by a vanishing length; (3, 4) has length 5 and becomes
        // (0.6, 0.8).
        return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
    }
    void Normalize() { *this = Normalized(); }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // t outside [0, 1] extrapolates: from 0 to 10 at t = 1.5 gives 15.
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta);
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    /// Unsigned angle in degrees between two vectors, 0 when either is zero.
    static float Angle(Vector2 from, Vector2 to);
    static float SignedAngle(Vector2 from, Vector2 to);
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    static Vector2 Min(Vector2 a, Vector2 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}; }
    // Quarter turn anticlockwise with y up, keeping the length: (1, 0) becomes (0, 1).
    static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float maxSpeed,
                              float deltaTime);

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    /// Approximate equality (squared distance below 1e-10), as game code expects of ==.
    bool operator==(Vector2 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    // Inherits the tolerance of ==, so a change shorter than about 1e-5 does not register as a
    // difference.
    bool operator!=(Vector2 o) const { return !(*this == o); }
    // Index 0 selects x and every other value selects y, with no range check.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }
};
// A free function, because a member operator cannot have the scalar on the left.
inline constexpr Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }

}  // namespace eng
