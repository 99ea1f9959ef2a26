#pragma once
#include <cstdint>

#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"

namespace eng {

/// The engine-wide seedable generator (`--seed`). Deterministic for a given seed on every platform;
/// until InitState is called it runs as if seeded with 0.
class Random {
public:
    static void InitState(uint32_t seed);
    /// Uniform in [0, 1], both ends included.
    static float Value();
    /// Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    /// Uniform inside the ball of radius 1 (surface included).
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();
    /// Uniform on the sphere of radius 1.
    static Vector3 OnUnitSphere();
    /// 32 uniform random bits.
    static uint32_t NextUInt();
};

}  // namespace eng
