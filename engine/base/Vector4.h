/*
 * Extends the vector arithmetic to a fourth component, w, which takes part in the length, dot
 * product and comparison just like the other three.
 */
#pragma once
#include <cmath>

#include "engine/base/Vector3.h"

namespace eng {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr Vector3 xyz() const { return {x, y, z}; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) {
        // Clamping first keeps the result between a and b: t = 1.5 returns the same as t = 1.
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    bool operator==(Vector4 o) const {
        Vector4 d = *this - o;
        // The dot of the difference with itself is its squared length, so vectors less than
        // 0.00001 apart count as equal.
        return Dot(d, d) < 1e-10f;
    }
    bool operator!=(Vector4 o) const { return !(*this == o); }
    // Any index other than 0, 1 or 2 reaches w.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};

}  // namespace eng
