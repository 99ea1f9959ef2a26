/*
 * Holds a clip's curves, at most one per path and property pair when added through SetCurve, and
 * works out how long the clip lasts.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace eng {

void AnimationClipCurve::Reflect(FieldVisitor& v) {
    v.Field("path", path);
    v.Field("property", property);
    v.Field("curve", curve);
}

float AnimationClip::Length() const {
    if (m_length >= 0.0f) return m_length;
    // Reached when no explicit length is set; zero counts as explicit. Starting from 0 keeps the
    // result from going negative when every key lies before time 0.
    float end = 0.0f;
    for (const auto& c : m_curves) end = std::max(end, c.curve.EndTime());
    return end;
}

void AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve) {
    for (auto& c : m_curves) {
        if (c.path == path && c.property == property) {
            c.curve = std::move(curve);
            return;
        }
    }
    m_curves.push_back({std::move(path), std::move(property), std::move(curve)});
}

void AnimationClip::Reflect(FieldVisitor& v) {
    v.Field("m_name", m_name);
    v.Field("m_length", m_length);
    v.Field("m_curves", m_curves);
}

}  // namespace eng
