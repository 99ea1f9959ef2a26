#pragma once
#include <cstdint>

#include "engine/object/Reflect.h"

namespace eng {

/// How a curve moves from one key to the next; set on the key that starts the segment.
enum class KeyInterpolation : int32_t {
    CUBIC = 0,     ///< Hermite spline through the key's out-tangent and the next key's in-tangent
    LINEAR = 1,    ///< straight line; tangents ignored
    CONSTANT = 2,  ///< holds this key's value until the next key
};

/// One key of an AnimationCurve. Tangents are slopes (value per second); an infinite tangent on
/// either side of a cubic segment makes that segment a step, as hand-authored content expects.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    KeyInterpolation interpolation = KeyInterpolation::CUBIC;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_, float inTangent_ = 0, float outTangent_ = 0,
                       KeyInterpolation interpolation_ = KeyInterpolation::CUBIC)
        : time(time_),
          value(value_),
          inTangent(inTangent_),
          outTangent(outTangent_),
          interpolation(interpolation_) {}

    void Reflect(FieldVisitor& v);
};

}  // namespace eng

ZD_ENUM(eng::KeyInterpolation, CUBIC, LINEAR, CONSTANT)
