#pragma once
// Key-framed curves over time, each bound to a float channel of an object under the animator.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/object/Reflect.h"

namespace eng {

/// One curve of a clip and what it drives.
struct AnimationClipCurve {
    /// Child path from the animator's object, names separated by '/'; "" is that object itself.
    std::string path;
    /// A registered animatable property with its channel, e.g. "Transform.localPosition.x"
    /// (see AnimatableProperties).
    std::string property;
    AnimationCurve curve;

    void Reflect(FieldVisitor& v);
};

class AnimationClip {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    /// Seconds of one pass: the explicit length when one is set, else the last key time of any curve.
    float Length() const;
    /// An explicit length (a negative value goes back to the length of the curves); for clips that
    /// hold their last pose, or that have no curves and only mark time.
    void SetLength(float seconds) { m_length = seconds; }

    /// Adds the curve, or replaces the one already bound to the same path and property.
    void SetCurve(std::string path, std::string property, AnimationCurve curve);
    const std::vector<AnimationClipCurve>& Curves() const { return m_curves; }

    void Reflect(FieldVisitor& v);

private:
    std::string m_name;
    float m_length = -1.0f;
    std::vector<AnimationClipCurve> m_curves;
};

}  // namespace eng
