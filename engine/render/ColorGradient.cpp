/*
 * Evaluates a gradient from two independent key lists, one for colour and one for alpha. The
 * constructor and a Reflect that assigns fields both sort the lists by time, an order Sample
 * relies on to find the pair of keys around t.
 */
#include "engine/render/ColorGradient.h"

#include <algorithm>

namespace eng {
namespace {

template <typename K, typename V, typename Get>
V Sample(const std::vector<K>& keys, float t, V fallback, Get get) {
    if (keys.empty()) return fallback;
    // Outside the keyed range the nearest end key holds; there is no extrapolation.
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25. Two keys at the same time make a
            // hard step: t exactly there takes the first, anything just above blends from the
            // second.
            float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    // A NaN t fails the comparisons above and ends here.
    return get(keys.back());
}

}  // namespace

ColorGradient::ColorGradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas)
    : m_colors(std::move(colors)), m_alphas(std::move(alphas)) {
    Sort();
}

ColorGradient ColorGradient::Between(Color a, Color b) {
    return ColorGradient({{0.0f, a}, {1.0f, b}}, {{0.0f, a.a}, {1.0f, b.a}});
}

void ColorGradient::Sort() {
    std::stable_sort(m_colors.begin(), m_colors.end(), [](const auto& x, const auto& y) { return x.time < y.time; });
    std::stable_sort(m_alphas.begin(), m_alphas.end(), [](const auto& x, const auto& y) { return x.time < y.time; });
}

Color ColorGradient::Evaluate(float t) const {
    Color c = Sample(m_colors, t, Color::white(), [](const GradientColorKey& k) { return k.color; });
    // Replaces the alpha blended from the colour keys, so an alpha stored in a colour key has no
    // effect.
    c.a = Sample(m_alphas, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}

void ColorGradient::Reflect(FieldVisitor& v) {
    v.Field("m_colorKeys", m_colors);
    v.Field("m_alphaKeys", m_alphas);
    if (v.AssignsFields()) Sort();
}

}  // namespace eng
