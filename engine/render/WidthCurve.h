#pragma once
// A piecewise-linear curve of (time, value) keys, for line widths and particle sizes over a
// normalised 0..1 time. Before the first key and after the last the end values hold.
#include <vector>

#include "engine/object/Reflect.h"

namespace eng {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    void Reflect(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("value", value);
    }
};

class WidthCurve {
public:
    WidthCurve() = default;
    /// Keys in any order; they are kept sorted by time.
    explicit WidthCurve(std::vector<CurveKey> keys);
    static WidthCurve Constant(float value) { return WidthCurve({{0.0f, value}}); }
    static WidthCurve Linear(float startValue, float endValue) { return WidthCurve({{0.0f, startValue}, {1.0f, endValue}}); }

    /// 1 when the curve has no keys.
    float Evaluate(float t) const;
    const std::vector<CurveKey>& Keys() const { return m_keys; }
    void AddKey(float time, float value);
    void Reflect(FieldVisitor& v);

private:
    void Sort();
    std::vector<CurveKey> m_keys;
};

}  // namespace eng
