/*
 * Defines a float colour for arithmetic and an 8-bit one for storage, with conversions both ways.
 * Color32::From clamps and rounds while ToColor divides by 255, so byte values survive a round
 * trip through floats. The arithmetic operators act on all four channels, alpha included, and do
 * not clamp, so results may leave [0, 1] until they are converted to bytes.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Mathf.h"

namespace eng {

/// Float RGBA colour, components nominally in [0, 1].
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color gray() { return grey(); }
    // Not pure (1, 1, 0): in bytes this is 255, 235, 4, so it differs from the "yellow" that
    // ParseHtml returns.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // Clamps t, so the result never overshoots either end; LerpUnclamped extrapolates instead.
    static Color Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Color LerpUnclamped(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    /// Hue, saturation and value in [0, 1] to an opaque RGB colour.
    static Color HSVToRGB(float h, float s, float v);
    // Alpha is ignored. Hue lies in [0, 1] and is 0 for greys, and saturation is 0 for black.
    static void RGBToHSV(Color c, float& h, float& s, float& v);
    /// Parses "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name; none when it is neither.
    static std::optional<Color> ParseHtml(std::string_view text);
    /// "RRGGBBAA" in upper-case hex, without '#'.
    std::string ToHtmlRGBA() const;
    /// "RRGGBB" in upper-case hex, without '#'.
    std::string ToHtmlRGB() const;
    // The weights sum to 1, so white stays 1; green counts most and alpha not at all.
    float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    // Channels may differ by just under 1e-5, far less than one byte step (about 0.0039). Such
    // equality is not transitive, so it does not suit hashing or ordering.
    bool operator==(Color o) const {
        return std::fabs(r - o.r) < 1e-5f && std::fabs(g - o.g) < 1e-5f && std::fabs(b - o.b) < 1e-5f &&
               std::fabs(a - o.a) < 1e-5f;
    }
    bool operator!=(Color o) const { return !(*this == o); }
    // An index other than 0, 1 or 2 selects alpha; there is no range check.
    float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
};

/// 8-bit RGBA colour, as stored in vertex data and textures.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    static Color32 From(Color c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    bool operator==(const Color32&) const = default;
};

}  // namespace eng
