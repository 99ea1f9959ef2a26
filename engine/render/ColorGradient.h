#pragma once
// Colour over a normalised 0..1 time: colour keys and alpha keys, linearly blended.
#include <vector>

#include "engine/base/Color.h"
#include "engine/object/Reflect.h"

namespace eng {

struct GradientColorKey {
    float time = 0.0f;
    Color color = Color::white();
    void Reflect(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("color", color);
    }
};

struct GradientAlphaKey {
    float time = 0.0f;
    float alpha = 1.0f;
    void Reflect(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("alpha", alpha);
    }
};

class ColorGradient {
public:
    ColorGradient() = default;
    ColorGradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    /// From `a` to `b`, colour and alpha alike.
    static ColorGradient Between(Color a, Color b);

    /// Opaque white when the gradient has no keys.
    Color Evaluate(float t) const;
    void Reflect(FieldVisitor& v);

private:
    void Sort();
    std::vector<GradientColorKey> m_colors;
    std::vector<GradientAlphaKey> m_alphas;
};

}  // namespace eng
