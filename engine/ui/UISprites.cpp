/*
 * Draws the stock UI sprites in memory the first time each is asked for. A shape is a coverage
 * function sampled at pixel centres and stored as the alpha of a white texture, while a gradient
 * stores real colours in a texture one pixel wide. Function-local statics keep the results, so
 * later calls return the same sprite.
 */
#include "engine/ui/UISprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/render/Texture.h"

namespace eng {

namespace {

// Coverage of a rounded box of half-size `half` and corner radius r at a point, anti-aliased over a pixel.
float RoundedBoxCoverage(float px, float py, float half, float radius) {
    // Both values are measured from the square that joins the corner centres. They are both
    // positive only in a corner, which is where the distance turns round.
    float qx = std::fabs(px) - (half - radius), qy = std::fabs(py) - (half - radius);
    float outside =
        std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    float inside = std::min(std::max(qx, qy), 0.0f);
    // With half 31.5 and radius 22, the point (31.5, 0.5) gives qx 22 and qy -9, so the distance
    // is 0 and the coverage 0.5: the edge runs through the outermost pixel centres.
    return std::clamp(0.5f - (outside + inside - radius), 0.0f, 1.0f);
}

// The built-in textures live for the whole run; kept reachable here (a sprite holds its texture by
// handle only).
std::vector<Texture*>& Textures() {
    static auto* textures = new std::vector<Texture*>();  // never destroyed, like the textures
    return *textures;
}

// A white texture whose alpha is coverage(x, y) at pixel centres; kept for the whole run.
template <typename F>
Sprite* Procedural(const char* name, int size, F coverage) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(coverage(x + 0.5f, y + 0.5f) * 255));
        }
    auto* tex = new Texture(size, size);
    tex->SetPixels(px.data());
    tex->SetFilter(FilterMode::Bilinear);
    tex->SetWrap(TextureWrapMode::Clamp);
    tex->SetName(name);
    Textures().push_back(tex);
    auto* sprite = new Sprite(tex);
    sprite->SetName(name);
    return sprite;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    // The projection is clamped to the segment, which gives strokes round ends. The two end points
    // must differ, or the division is by zero.
    float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
    float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    float dx = wx - vx * t, dy = wy - vy * t;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

Sprite* UISprites::RoundedRect() {
    // The corner curve spans 0.5 to 22.5 pixels from each side, so it fits inside the 24-pixel
    // slicing border.
    static Sprite* s = Procedural(
        "UISprite", 64, [](float x, float y) { return RoundedBoxCoverage(x - 32, y - 32, 31.5f, 22); });
    return s;
}

Sprite* UISprites::Knob() {
    static Sprite* s = Procedural(
        "Knob", 64, [](float x, float y) { return RoundedBoxCoverage(x - 32, y - 32, 31.5f, 31.5f); });
    return s;
}

Sprite* UISprites::Checkmark() {
    static Sprite* s = Procedural("Checkmark", 64, [](float x, float y) {
        float d = std::min(SegmentDistance(x, y, 12, 34, 26, 18), SegmentDistance(x, y, 26, 18, 52, 48));
        // Full up to 5.5 pixels from the nearer stroke and gone at 6.5, which makes the tick about
        // 12 pixels thick.
        return std::clamp(6.5f - d, 0.0f, 1.0f);
    });
    return s;
}

Sprite* UISprites::VerticalGradient(Color bottom, Color top) {
    // Keyed by the exact floats, so each new pair of colours adds one texture that stays for the
    // run.
    static auto* cache = new std::map<std::tuple<float, float, float, float, float, float, float, float>, Sprite*>();
    auto key = std::make_tuple(bottom.r, bottom.g, bottom.b, bottom.a, top.r, top.g, top.b, top.a);
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
    const int h = 64;
    std::vector<uint8_t> px(static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        // Dividing by 63 makes row 0 exactly the bottom colour and row 63 exactly the top one.
        Color c = Color::Lerp(bottom, top, y / float(h - 1));
        for (int k = 0; k < 4; ++k)
            px[static_cast<size_t>(y) * 4 + k] =
                static_cast<uint8_t>(std::lround(Mathf::Clamp01(c[k]) * 255));
    }
    auto* tex = new Texture(1, h);
    tex->SetPixels(px.data());
    tex->SetFilter(FilterMode::Bilinear);
    tex->SetWrap(TextureWrapMode::Clamp);
    Textures().push_back(tex);
    auto* sprite = new Sprite(tex);
    cache->emplace(key, sprite);
    return sprite;
}

}  // namespace eng
