/*
 * Converts colours between float channels, bytes, hue-saturation-value and markup text. Parsing
 * trims the text and then takes one of two routes, hex digits or the name table; both build a
 * Color32 that is widened to floats. Writing goes the other way: ToByte clamps and rounds a
 * channel, and AppendHex adds its two digits. No state is kept between calls, and a failed parse
 * comes back as an empty optional.
 */
#include "engine/base/Color.h"

#include <cctype>
#include <cmath>

namespace eng {

namespace {

// The colour names of rich-text markup, with the values of its table (which differs from CSS in
// "darkblue").
struct NamedColor {
    const char* name;
    uint32_t rgba;
};
constexpr NamedColor NAMED_COLORS[] = {
    {"aqua", 0x00FFFFFF},    {"black", 0x000000FF},    {"blue", 0x0000FFFF},      {"brown", 0xA52A2AFF},
    {"cyan", 0x00FFFFFF},    {"darkblue", 0x0000A0FF}, {"fuchsia", 0xFF00FFFF},   {"green", 0x008000FF},
    {"grey", 0x808080FF},    {"gray", 0x808080FF},     {"lightblue", 0xADD8E6FF}, {"lime", 0x00FF00FF},
    {"magenta", 0xFF00FFFF}, {"maroon", 0x800000FF},   {"navy", 0x000080FF},      {"olive", 0x808000FF},
    {"orange", 0xFFA500FF},  {"purple", 0x800080FF},   {"red", 0xFF0000FF},       {"silver", 0xC0C0C0FF},
    {"teal", 0x008080FF},    {"white", 0xFFFFFFFF},    {"yellow", 0xFFFF00FF},
};

// Returns -1 for a character that is no hex digit; ParseHtml rejects the text on a negative value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Red sits in the top byte and alpha in the lowest, so 0xFFA500FF gives 255, 165, 0, 255.
Color FromRGBA32(uint32_t v) {
    return Color32(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                   static_cast<uint8_t>(v))
        .ToColor();
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Clamping first makes out-of-range channels saturate instead of wrapping in the cast. 0.5 scales
// to 127.5 and becomes 128, since ties go to the even number in the default rounding mode.
uint8_t ToByte(float c) {
    return static_cast<uint8_t>(std::nearbyint(Mathf::Clamp01(c) * 255.0f));
}

void AppendHex(std::string& out, uint8_t v) {
    static const char DIGITS[] = "0123456789ABCDEF";
    out += DIGITS[v >> 4];
    out += DIGITS[v & 15];
}

}  // namespace

Color Color::HSVToRGB(float h, float s, float v) {
    s = Mathf::Clamp01(s);
    if (s == 0.0f) return {v, v, v, 1};
    // h == 1 is the same hue as h == 0
    float hh = h - std::floor(h);
    // The hue circle has six sectors and f is the position inside one. Hue 0.5 at full saturation
    // and value gives sector 3, f 0, p 0 and q 1, hence cyan (0, 1, 1).
    float sector = hh * 6.0f;
    int i = static_cast<int>(std::floor(sector));
    float f = sector - static_cast<float>(i);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    // A tiny negative hue can round to exactly 1 after wrapping; i is then 6, and the remainder
    // brings it back to sector 0.
    switch (i % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    float maxc = std::fmax(c.r, std::fmax(c.g, c.b));
    float minc = std::fmin(c.r, std::fmin(c.g, c.b));
    float delta = maxc - minc;
    v = maxc;
    s = maxc > 0.0f ? delta / maxc : 0.0f;
    // Greys have no hue, and the divisions below would divide by zero.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float hue;
    if (maxc == c.r)
        hue = (c.g - c.b) / delta;
    else if (maxc == c.g)
        hue = 2.0f + (c.b - c.r) / delta;
    else
        hue = 4.0f + (c.r - c.g) / delta;
    hue /= 6.0f;
    // Red-dominant colours with more blue than green come out negative: (1, 0, 0.5) gives -0.083,
    // which wraps to 0.917.
    if (hue < 0.0f) hue += 1.0f;
    h = hue;
}

std::optional<Color> Color::ParseHtml(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;

    if (text.front() == '#') {
        std::string_view hex = text.substr(1);
        int digits[8];
        // Checked before the digits are read, so the loop cannot run past the eight slots.
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
        for (size_t i = 0; i < hex.size(); ++i)
            if ((digits[i] = HexDigit(hex[i])) < 0) return std::nullopt;
        // Alpha stays opaque when the text has only three channels.
        uint8_t ch[4] = {0, 0, 0, 255};
        if (hex.size() <= 4) {
            // one digit per channel: "F" stands for "FF"
            for (size_t i = 0; i < hex.size(); ++i) ch[i] = static_cast<uint8_t>(digits[i] * 17);
        } else {
            for (size_t i = 0; i < hex.size() / 2; ++i)
                ch[i] = static_cast<uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
        }
        return Color32(ch[0], ch[1], ch[2], ch[3]).ToColor();
    }

    for (const NamedColor& n : NAMED_COLORS)
        if (EqualsIgnoreCase(text, n.name)) return FromRGBA32(n.rgba);
    return std::nullopt;
}

std::string Color::ToHtmlRGBA() const {
    std::string out = ToHtmlRGB();
    AppendHex(out, ToByte(a));
    return out;
}

std::string Color::ToHtmlRGB() const {
    std::string out;
    // Room for eight characters lets ToHtmlRGBA append the alpha pair without growing the string.
    out.reserve(8);
    AppendHex(out, ToByte(r));
    AppendHex(out, ToByte(g));
    AppendHex(out, ToByte(b));
    return out;
}

Color32 Color32::From(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

}  // namespace eng
