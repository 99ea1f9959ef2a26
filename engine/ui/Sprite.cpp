/*
 * Builds sprites over UI textures and draws three built-in shapes in code instead of loading
 * images. Each built-in is rasterised as white pixels whose alpha holds the shape, then wrapped by
 * Create. A function-local static keeps it, so the drawing happens on the first call and later
 * calls share the same sprite.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Coverage of a rounded box of half-size (h, h) and corner radius r at pixel centre p, anti-aliased
// over one pixel.
float RoundedBoxCoverage(float px, float py, float half, float radius) {
    // Distance past the straight part of each side; subtracting the radius at the end rounds the
    // corners. The signed result d is negative inside, and coverage falls from 1 at d = -0.5
    // through 0.5 on the edge to 0 at d = 0.5.
    float qx = std::fabs(px) - (half - radius), qy = std::fabs(py) - (half - radius);
    float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    float inside = std::min(std::max(qx, qy), 0.0f);
    float d = outside + inside - radius;
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

std::shared_ptr<Sprite> Procedural(const char* name, int size, float radius, float border) {
    auto tex = std::make_shared<UITexture>(size, size, name);
    float half = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Adding 0.5 samples pixel centres, and the half-pixel inset leaves room for the soft
            // edge: at size 64, a middle pixel of column 0 lies exactly on the outline and gets
            // alpha 128.
            float a = RoundedBoxCoverage(x + 0.5f - half, y + 0.5f - half, half - 0.5f, radius);
            tex->SetPixel(x, y, Color32(255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))));
        }
    tex->Apply();
    return Sprite::Create(tex, Rect(0, 0, static_cast<float>(size), static_cast<float>(size)),
                          Vector4(border, border, border, border), 100.0f, name);
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<UITexture> texture, Rect rect, Vector4 border,
                                       float pixelsPerUnit, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->m_texture = std::move(texture);
    s->m_rect = rect;
    s->m_border = border;
    // Zero or negative density falls back to 100.
    s->m_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->m_name = std::move(name);
    return s;
}

std::shared_ptr<Sprite> Sprite::RoundedRect() {
    // The 24-pixel border exceeds the inset plus radius, 22.5, so the round corners lie wholly in
    // the unstretched part.
    static std::shared_ptr<Sprite> s = Procedural("UISprite", 64, 22.0f, 24.0f);
    return s;
}

std::shared_ptr<Sprite> Sprite::Knob() {
    // A radius equal to the box's half-size, 31.5, leaves no straight sides, which makes a circle.
    static std::shared_ptr<Sprite> s = Procedural("Knob", 64, 31.5f, 0.0f);
    return s;
}

std::shared_ptr<Sprite> Sprite::Checkmark() {
    static std::shared_ptr<Sprite> s = [] {
        const int size = 64;
        auto tex = std::make_shared<UITexture>(size, size, "Checkmark");
        // Distance to the two strokes of a tick, anti-aliased.
        auto segment = [](float px, float py, float ax, float ay, float bx, float by) {
            float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
            // Clamping the projection to the segment gives the strokes round ends.
            float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
            float dx = wx - vx * t, dy = wy - vy * t;
            return std::sqrt(dx * dx + dy * dy);
        };
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float d = std::min(segment(px, py, 12, 34, 26, 18), segment(px, py, 26, 18, 52, 48));
                // The stroke is solid up to distance 5.5, half covered at 6 and gone at 6.5.
                float a = std::clamp(6.0f - d + 0.5f, 0.0f, 1.0f);
                tex->SetPixel(x, y, Color32(255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))));
            }
        tex->Apply();
        return Sprite::Create(tex, Rect(0, 0, size, size), {}, 100.0f, "Checkmark");
    }();
    return s;
}

Vector4 Sprite::OuterUV() const {
    // Without a texture the divisor is 1, so the rect comes back undivided.
    float w = static_cast<float>(m_texture ? m_texture->Width() : 1);
    float h = static_cast<float>(m_texture ? m_texture->Height() : 1);
    return {m_rect.x / w, m_rect.y / h, m_rect.XMax() / w, m_rect.YMax() / h};
}

}  // namespace eng
