/*
 * Half-line on which GetPoint measures true distance, because the constructor normalises the
 * direction it is given.
 */
#pragma once
#include "engine/base/Vector3.h"

namespace eng {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};  ///< kept normalised
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
