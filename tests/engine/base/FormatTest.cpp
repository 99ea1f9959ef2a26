/*
 * Pins down the exact text made from numbers: fixed decimals, digit grouping, padding, shortest
 * form, digit patterns and messages with placeholders. Text output rounds halves away from zero,
 * judged on the decimal value a reader would write, whereas RoundHalfEven returns a number and
 * sends ties to the even neighbour. Whole strings are compared, so a stray sign, zero or separator
 * fails a test.
 */
#include "engine/base/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace eng {
namespace {

struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};

TEST(Format, FixedRoundsDecimalValueHalfAwayFromZero) {
    // 1.005 and 9.995 are also stored just below the tie, yet must round up as written. A negative
    // value that rounds to zero loses its sign (-0.04 gives "0.0"), and a negative count of
    // decimals acts like 0.
    const FixedCase cases[] = {
        {2.25, 1, "2.3"},     {-2.25, 1, "-2.3"},  {0.15, 1, "0.2"},  // 0.15 is stored just below
        {1.005, 2, "1.01"},   {9.995, 2, "10.00"}, {0.5, 0, "1"},
        {2.4, 0, "2"},        {-0.04, 1, "0.0"},   {0.0, 2, "0.00"},
        {1234.5, 0, "1235"},  {16.66, 1, "16.7"},  {1e20, 0, "100000000000000000000"},
        {0.001, 4, "0.0010"}, {3.0, -2, "3"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format::Fixed(c.value, c.decimals), c.expected) << c.value;
    // floats round on their own 7 digits: 2.35f is 2.3499999... as a double
    EXPECT_EQ(Format::Fixed(2.35f, 1), "2.4");
    EXPECT_EQ(Format::Fixed(5, 2), "5.00");
    // Non-finite values become words, and the count of decimals has no effect on them.
    EXPECT_EQ(Format::Fixed(std::numeric_limits<double>::quiet_NaN(), 1), "NaN");
    EXPECT_EQ(Format::Fixed(-std::numeric_limits<double>::infinity(), 1), "-Infinity");
}

TEST(Format, ThousandsIntegerPadding) {
    EXPECT_EQ(Format::Thousands(0), "0");
    EXPECT_EQ(Format::Thousands(999), "999");
    EXPECT_EQ(Format::Thousands(1000), "1,000");
    EXPECT_EQ(Format::Thousands(1234567), "1,234,567");
    EXPECT_EQ(Format::Thousands(-1234567), "-1,234,567");
    // The smallest int64_t has no positive counterpart, so negating it to print its digits would
    // overflow.
    EXPECT_EQ(Format::Thousands(std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
    EXPECT_EQ(Format::Thousands(1234.5, 2), "1,234.50");
    // Rounding comes before grouping: 999.5 becomes 1000, which then needs a separator.
    EXPECT_EQ(Format::Thousands(999.5), "1,000");
    // Above 2^53 a double can't hold every integer, so this passes only if the value stays an
    // integer throughout.
    EXPECT_EQ(Format::Thousands(int64_t{1234567890123456789}), "1,234,567,890,123,456,789");

    EXPECT_EQ(Format::Integer(std::numeric_limits<int64_t>::max()), "9223372036854775807");
    EXPECT_EQ(Format::Integer(std::numeric_limits<int64_t>::min()), "-9223372036854775808");

    EXPECT_EQ(Format::ZeroPad(7, 2), "07");
    // The width counts digits only and the sign comes on top. It is a minimum, so 123 at width 2
    // isn't cut.
    EXPECT_EQ(Format::ZeroPad(-7, 2), "-07");
    EXPECT_EQ(Format::ZeroPad(123, 2), "123");
    EXPECT_EQ(Format::ZeroPad(42, 4), "0042");
    EXPECT_EQ(Format::ZeroPad(0, 2), "00");
}

// The count of decimals is a maximum here. Trailing zeros go, and so does the zero before the
// point, but a value that rounds to nothing still prints "0". 59.996 first becomes 60.00, then
// "60".
TEST(Format, OptionalDecimals) {
    EXPECT_EQ(Format::OptionalDecimals(2.5, 2), "2.5");
    EXPECT_EQ(Format::OptionalDecimals(2.0, 2), "2");
    EXPECT_EQ(Format::OptionalDecimals(0.5, 2), ".5");
    EXPECT_EQ(Format::OptionalDecimals(-0.5, 2), "-.5");
    EXPECT_EQ(Format::OptionalDecimals(59.996, 2), "60");
    EXPECT_EQ(Format::OptionalDecimals(2.005, 2), "2.01");
    EXPECT_EQ(Format::OptionalDecimals(0.0, 2), "0");
    EXPECT_EQ(Format::OptionalDecimals(0.001, 2), "0");
    EXPECT_EQ(Format::OptionalDecimals(60.1f, 2), "60.1");
}

TEST(Format, RoundHalfEven) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // 12.5 and 13.5 go to 12 and 14, the even neighbours. 2.675 is stored just below the tie but
    // counts as one, giving 2.68. Negative decimals round left of the point: 1250 at -2 is 12.5
    // hundreds, so 1200.
    const Case cases[] = {
        {12.5, 0, 12},    {13.5, 0, 14},    {-12.5, 0, -12},   {12.51, 0, 13},
        {0.5, 0, 0},      {2.675, 2, 2.68}, {2.665, 2, 2.66},  {0.125, 2, 0.12},
        {1250, -2, 1200}, {1350, -2, 1400}, {1e300, 0, 1e300}, {-0.4, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Format::RoundHalfEven(c.value, c.decimals), c.expected) << c.value;
}

TEST(Format, ShortestReadsBack) {
    EXPECT_EQ(Format::Shortest(1.5), "1.5");
    EXPECT_EQ(Format::Shortest(0.1), "0.1");
    // A float must be shortened at float precision; widened to double first, it would print
    // 0.10000000149011612.
    EXPECT_EQ(Format::Shortest(0.1f), "0.1");
    EXPECT_EQ(Format::Shortest(100.0), "100");
    EXPECT_EQ(Format::Shortest(-2.5), "-2.5");
    EXPECT_EQ(Format::Shortest(1e20), "1e+20");
    EXPECT_EQ(Format::Shortest(1e-5), "1e-05");
    EXPECT_EQ(Format::Shortest(0.0), "0");
    // Compares exactly, since the text must read back as the very same double. The last two values
    // are the smallest positive and the largest finite double.
    for (double v : {1.0 / 3.0, 2.0 / 3.0 * 1e-200, 123456.789e10, 5e-324, 1.7976931348623157e308})
        EXPECT_EQ(std::strtod(Format::Shortest(v).c_str(), nullptr), v) << Format::Shortest(v);
}

TEST(Format, PatternsFromContent) {
    struct Case {
        const char* pattern;
        double value;
        const char* expected;
    };
    // '0' always prints a digit and '#' only a significant one, so "#.##" turns 0 into an empty
    // string. A comma after the last digit divides by 1000: 1234567 becomes 1,235K. Semicolons
    // separate positive, negative and zero sections, with rounding taken into account: 0.001 picks
    // "Zero", and -0.2 prints "0" without parentheses. The negative section replaces the minus
    // sign.
    const Case cases[] = {
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0", 0, "0"},
        {"#,##0", -1234, "-1,234"},
        {"0.0", 2.25, "2.3"},
        {"0.", 59.6, "60"},
        {"#.##", 2.5, "2.5"},
        {"#.##", 0, ""},
        {".##", 2.5, "2.5"},
        {"00", 7, "07"},
        {"0000", 42, "0042"},
        {"0%", 0.256, "26%"},
        {"#,##0,K", 1234567, "1,235K"},
        {"'#'0", 5, "#5"},
        {"\\#0", 5, "#5"},
        {"(###) ###-####", 5551234567.0, "(555) 123-4567"},
        {"0.00", -0.001, "0.00"},
        {"$#,##0.00;($#,##0.00);Zero", -1234.5, "($1,234.50)"},
        {"$#,##0.00;($#,##0.00);Zero", 1234.5, "$1,234.50"},
        {"$#,##0.00;($#,##0.00);Zero", 0.001, "Zero"},
        {"0;(0)", -0.2, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format::Pattern(c.value, c.pattern), c.expected) << c.pattern;
    // As a double this value would round up to one ending in 808.
    EXPECT_EQ(Format::Pattern(int64_t{9223372036854775807}, "#,##0"), "9,223,372,036,854,775,807");
    EXPECT_EQ(Format::Pattern(7, "00"), "07");
}

TEST(Format, ComposeFillsPlaceholders) {
    EXPECT_EQ(Format::Compose("Level {0}", {3}), "Level 3");
    EXPECT_EQ(Format::Compose("{0:0.0} ms ({1:0.} fps)", {16.66f, 60.02}), "16.7 ms (60 fps)");
    EXPECT_EQ(Format::Compose("{0:n0}", {1234567}), "1,234,567");
    EXPECT_EQ(Format::Compose("{0:N1}", {1234.56}), "1,234.6");
    EXPECT_EQ(Format::Compose("{0}: {1}", {"Model", std::string("Phone")}), "Model: Phone");
    EXPECT_EQ(Format::Compose("{0} Channel ({1})", {"Music", 1}), "Music Channel (1)");
    EXPECT_EQ(Format::Compose("{0}pts", {120}), "120pts");
    EXPECT_EQ(Format::Compose("[{0:00}:{1:00}]", {3, 7}), "[03:07]");
    EXPECT_EQ(Format::Compose("{0:D3} {0:F1} {0:X4}", {255}), "255 255.0 00FF");
    EXPECT_EQ(Format::Compose("{0} {1}", {1.5, 0.1f}), "1.5 0.1");
    EXPECT_EQ(Format::Compose("{0}", {true}), "True");
    // A positive width aligns right and a negative one aligns left.
    EXPECT_EQ(Format::Compose("{0,5}|{0,-4}|", {42}), "   42|42  |");
    EXPECT_EQ(Format::Compose("{{0}} {0}", {1}), "{0} 1");
    // faults stay visible in the text
    EXPECT_EQ(Format::Compose("{1} {0}", {1}), "{1} 1");
    // D takes integers only, so with 2.5 the placeholder stays as written.
    EXPECT_EQ(Format::Compose("{x} {0:D2}", {2.5}), "{x} {0:D2}");
    EXPECT_EQ(Format::Compose("open {0", {1}), "open {0");
}

}  // namespace
}  // namespace eng
