/*
 * Samples a curve by linear interpolation between the two keys around a time, relying on the keys
 * being sorted again whenever they are set.
 */
#include "engine/render/WidthCurve.h"

#include <algorithm>

namespace eng {

WidthCurve::WidthCurve(std::vector<CurveKey> keys) : m_keys(std::move(keys)) { Sort(); }

void WidthCurve::Sort() {
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float WidthCurve::Evaluate(float t) const {
    if (m_keys.empty()) return 1.0f;
    if (t <= m_keys.front().time) return m_keys.front().value;
    if (t >= m_keys.back().time) return m_keys.back().value;
    // With t strictly between the end keys, there is a key on each side. Keys (0, 1) and (1, 3) at
    // 0.25 give 1 + 2 * 0.25 = 1.5.
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
    const CurveKey& b = *it;
    const CurveKey& a = *(it - 1);
    float span = b.time - a.time;
    return span > 0.0f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
}

void WidthCurve::AddKey(float time, float value) {
    m_keys.push_back({time, value});
    Sort();
}

void WidthCurve::Reflect(FieldVisitor& v) {
    v.Field("m_keys", m_keys);
    if (v.AssignsFields()) Sort();
}

}  // namespace eng
