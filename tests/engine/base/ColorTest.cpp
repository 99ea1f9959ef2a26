/*
 * Checks colour parsing, hex output and HSV conversion by running tables of inputs through each
 * function and comparing with the expected colour or text. Parsing and printing are also run back
 * to back, so a value that shifts by one step on the way shows up.
 */
#include "engine/base/Color.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// One 8-bit step on the 0 to 1 scale, so a table can give channels as bytes: 128 * B is 0x80.
constexpr float B = 1.0f / 255.0f;

TEST(Color, ParseHtmlHexAndNames) {
    struct Case {
        const char* text;
        Color expected;
    };
    // In the short forms each digit is doubled, so the 8 in "#f008" is alpha 0x88 = 136, not 0x80.
    // Without alpha digits alpha is 1. "lime" is full green, while "green" is 128.
    const Case cases[] = {
        {"#F00", {1, 0, 0, 1}},
        {"#f008", {1, 0, 0, 0x88 * B}},
        {"#FF8000", {1, 128 * B, 0, 1}},
        {"#FF800080", {1, 128 * B, 0, 128 * B}},
        {"  #fff  ", {1, 1, 1, 1}},
        {"red", {1, 0, 0, 1}},
        {"RED", {1, 0, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"aqua", {0, 1, 1, 1}},
        {"darkblue", {0, 0, 160 * B, 1}},
        {"lightblue", {173 * B, 216 * B, 230 * B, 1}},
        {"purple", {128 * B, 0, 128 * B, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"green", {0, 128 * B, 0, 1}},
        {"fuchsia", {1, 0, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"silver", {192 * B, 192 * B, 192 * B, 1}},
        {"grey", {128 * B, 128 * B, 128 * B, 1}},
        {"orange", {1, 165 * B, 0, 1}},
        {"brown", {165 * B, 42 * B, 42 * B, 1}},
        {"maroon", {128 * B, 0, 0, 1}},
        {"olive", {128 * B, 128 * B, 0, 1}},
        {"navy", {0, 0, 128 * B, 1}},
        {"teal", {0, 128 * B, 128 * B, 1}},
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        std::optional<Color> got = Color::ParseHtml(c.text);
        // Has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.expected) << c.text << " -> " << got->ToHtmlRGBA();
    }
    // Fails on digit counts 0, 2, 5 and 7, a missing '#', trailing characters after a name, and a
    // space inside the digits, although spaces around the text are accepted.
    for (const char* bad :
         {"", "#", "#12", "#12345", "#1234567", "#GGG", "FF0000", "notacolour", "red1", "#FF 000"})
        EXPECT_FALSE(Color::ParseHtml(bad).has_value()) << bad;
}

TEST(Color, HexOutputRoundTrips) {
    // 0.5 * 255 = 127.5 must round up to 128 = 80; truncating would print 7F.
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToHtmlRGBA(), "FF8000FF");
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToHtmlRGB(), "FF8000");
    EXPECT_EQ(Color(2, -1, 0.2f, 0).ToHtmlRGBA(), "FF003300");  // clamped
    EXPECT_EQ(Color::clear().ToHtmlRGBA(), "00000000");
    // 7F and 80 are neighbouring bytes on either side of the middle, where a rounding slip is easy
    // to see.
    for (const char* hex : {"12345678", "00FF7F80", "FFFFFFFF", "A0B0C0D0"}) {
        std::optional<Color> c = Color::ParseHtml(std::string("#") + hex);
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->ToHtmlRGBA(), hex);
        Color32 c32 = Color32::From(*c);
        EXPECT_EQ(c32.ToColor().ToHtmlRGBA(), hex);
    }
}

TEST(Color, HsvConversions) {
    struct Case {
        float h, s, v;
        Color rgb;
    };
    // Hue is a fraction of a full turn, so 1 is red again. In the last row 0.25 * 6 = 1.5, halfway
    // from yellow to green, which halves red: 0.5 * 0.5 = 0.25.
    const Case cases[] = {
        {0, 1, 1, {1, 0, 0, 1}},          {1.0f / 6, 1, 1, {1, 1, 0, 1}},
        {1.0f / 3, 1, 1, {0, 1, 0, 1}},   {0.5f, 1, 1, {0, 1, 1, 1}},
        {2.0f / 3, 1, 1, {0, 0, 1, 1}},   {5.0f / 6, 1, 1, {1, 0, 1, 1}},
        {1, 1, 1, {1, 0, 0, 1}},          {0.3f, 0, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
        {0.5f, 0.5f, 1, {0.5f, 1, 1, 1}}, {0.25f, 1, 0.5f, {0.25f, 0.5f, 0, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Color::HSVToRGB(c.h, c.s, c.v), c.rgb) << c.h << " " << c.s << " " << c.v;
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        // Compares colours instead of h, s and v, since grey has no definite hue and hues 0 and 1
        // are both red.
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c.rgb);
    }
}

}  // namespace
}  // namespace eng
