/*
 * Turns numbers into text without depending on the C locale, by working on decimal digit strings.
 * A value becomes a Decimal, Round cuts it to a fixed count of decimals, and a writer lays out the
 * resulting Rounded as fixed, optional or pattern text. Shortest forms skip Round and search for
 * the fewest digits that read back as the same value. Compose parses placeholders and hands each
 * argument to FormatArg, which picks among these routes. The helpers share no mutable state.
 */
#include "engine/base/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace eng::Format {

namespace {

// Doubles are first cut to this many significant digits, which removes binary noise. 1.005 is
// stored slightly below that value, yet its digits become "1005" and it rounds to 1.01 at two
// decimals.
constexpr int DOUBLE_DIGITS = 15;
// Floats carry fewer reliable digits, so widening 0.1f to double must not bring out its trailing
// noise.
constexpr int FLOAT_DIGITS = 7;
// Beyond this many decimals a double has no digits left to show; it also bounds the work.
constexpr int MAX_DECIMALS = 340;

// Decides a dropped part of exactly one half. Text output rounds away from zero; RoundHalfEven
// goes to the even neighbour.
enum class Tie { AwayFromZero, ToEven };

// A decimal number: value = 0.digits x 10^point, digits without leading zeros (except for zero).
struct Decimal {
    bool negative = false;
    bool nan = false;
    bool infinite = false;
    std::string digits = "0";
    // 12.5 is "125" with point 2, and 0.05 is "5" with point -1. Zero is "0" with point 1.
    int point = 1;
};

// A number rounded to a fixed count of decimals: integer digits without leading zeros (empty for
// zero) and exactly the requested count of fraction digits.
struct Rounded {
    bool negative = false;
    std::string integer;
    std::string fraction;
    // Asked after rounding, so that a value such as -0.001 at two decimals can lose its minus
    // sign.
    bool IsZero() const {
        if (!integer.empty()) return false;
        for (char c : fraction)
            if (c != '0') return false;
        return true;
    }
};

// Digits come out lowest first and are then reversed. The loop body runs at least once, so zero
// gives "0"; the largest value has 20 digits, which fits the buffer.
std::string UnsignedDigits(uint64_t v) {
    char buf[24];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    std::string out;
    out.reserve(n);
    while (n > 0) out += buf[--n];
    return out;
}

// Negates in unsigned arithmetic, because negating the smallest int64_t as a signed value would
// overflow.
uint64_t Magnitude(int64_t v) {
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// Keeps all the digits, so integers are exact and never pass through the 15-digit cut for doubles.
Decimal FromInteger(int64_t v) {
    Decimal d;
    d.negative = v < 0;
    d.digits = UnsignedDigits(Magnitude(v));
    d.point = static_cast<int>(d.digits.size());
    if (d.digits == "0") d.point = 1;
    return d;
}

// Splits the "%e" text of printf into digits and decimal exponent. The decimal point is whatever the
// C locale says, so every non-digit before the exponent is skipped.
void ParseScientific(const char* text, std::string& digits, int& exponent) {
    digits.clear();
    const char* p = text;
    for (; *p && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    exponent = 0;
    if (*p) exponent = static_cast<int>(std::strtol(p + 1, nullptr, 10));
}

// Lets printf round to the wanted number of significant digits, then reads them back. Special
// values return early, with the digits left at their defaults.
Decimal FromDouble(double v, int significant) {
    Decimal d;
    if (std::isnan(v)) {
        d.nan = true;
        return d;
    }
    d.negative = std::signbit(v);
    if (std::isinf(v)) {
        d.infinite = true;
        return d;
    }
    double a = std::fabs(v);
    // Negative zero loses its sign here, so it prints like plain zero.
    if (a == 0.0) return d.negative = false, d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, a);
    int exponent;
    ParseScientific(buf, d.digits, exponent);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    // printf puts the point after the first digit, Decimal before it: "1.25e+01" has exponent 1
    // and becomes "125" with point 2.
    d.point = exponent + 1;
    return d;
}

// Rounds to `decimals` places; a negative count rounds to tens, hundreds, ... (the integer part then
// carries the trailing zeros).
Rounded Round(const Decimal& d, int decimals, Tie tie) {
    Rounded r;
    r.negative = d.negative;
    std::string ds = d.digits;
    int point = d.point;
    // Writes the implied leading zeros out so that positions can be indexed: 0.005 goes from "5"
    // with point -2 to "005" with point 0.
    if (point < 0) {
        ds.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    // The number of leading digits that survive. For 12.345 at two decimals it is 2 + 2 = 4.
    int keep = point + decimals;
    // Happens only for negative counts, when the value is below a tenth of the rounding unit, such
    // as 12 rounded to thousands; the result is zero.
    if (keep < 0) {
        r.fraction.assign(static_cast<size_t>(std::max(decimals, 0)), '0');
        return r;
    }
    if (static_cast<int>(ds.size()) < keep) ds.append(static_cast<size_t>(keep) - ds.size(), '0');
    bool up = false;
    if (static_cast<int>(ds.size()) > keep) {
        char first = ds[static_cast<size_t>(keep)];
        bool rest = false;
        for (size_t i = static_cast<size_t>(keep) + 1; i < ds.size(); ++i)
            if (ds[i] != '0') rest = true;
        if (tie == Tie::AwayFromZero) {
            // The first dropped digit settles it, since a leading 5 is already half or more. Signs
            // are kept apart, so this moves the magnitude up.
            up = first >= '5';
        } else {
            // 2.5 stays at 2 and 3.5 goes to 4. With nothing kept, the digit before counts as an
            // even zero, so 0.5 rounds to 0.
            bool lastOdd = keep > 0 && (ds[static_cast<size_t>(keep) - 1] - '0') % 2 == 1;
            up = first > '5' || (first == '5' && (rest || lastOdd));
        }
    }
    std::string kept = ds.substr(0, static_cast<size_t>(keep));
    if (up) {
        // Carries through trailing nines. 9.99 at one decimal keeps "99", which turns into "00"
        // and runs off the front; the inserted 1 makes "100" and moves the point, giving 10.0.
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (kept[static_cast<size_t>(i)] == '9') {
                kept[static_cast<size_t>(i)] = '0';
            } else {
                ++kept[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            ++point;
        }
    }
    if (decimals >= 0) {
        r.integer = kept.substr(0, static_cast<size_t>(point));
        r.fraction = kept.substr(static_cast<size_t>(point));
    } else {
        // Rounding to hundreds keeps 12 of 1250 and may raise it to 13; the two zeros restore the
        // magnitude.
        r.integer = kept + std::string(static_cast<size_t>(-decimals), '0');
    }
    // Leading zeros are stripped, so an integer part of zero becomes empty; writers must supply
    // their own "0" where they want one.
    size_t nz = r.integer.find_first_not_of('0');
    r.integer = nz == std::string::npos ? std::string() : r.integer.substr(nz);
    return r;
}

std::string Special(const Decimal& d) {
    if (d.nan) return "NaN";
    return d.negative ? "-Infinity" : "Infinity";
}

// A comma follows each digit that has a positive multiple of three digits after it: in 1234567
// those are the 1 and the 4.
std::string Grouped(const std::string& integer) {
    if (integer.empty()) return "0";
    std::string out;
    out.reserve(integer.size() + integer.size() / 3);
    for (size_t i = 0; i < integer.size(); ++i) {
        out += integer[i];
        size_t left = integer.size() - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// Negative counts become zero here, so only RoundHalfEven can round to tens or hundreds.
int ClampDecimals(int decimals) {
    return decimals < 0 ? 0 : (decimals > MAX_DECIMALS ? MAX_DECIMALS : decimals);
}

std::string WriteFixed(const Decimal& d, int decimals, bool grouping) {
    if (d.nan || d.infinite) return Special(d);
    Rounded r = Round(d, ClampDecimals(decimals), Tie::AwayFromZero);
    std::string out;
    // The sign is decided on the rounded value, so -0.004 at two decimals prints "0.00".
    if (r.negative && !r.IsZero()) out += '-';
    out += grouping ? Grouped(r.integer) : (r.integer.empty() ? "0" : r.integer);
    if (!r.fraction.empty()) {
        out += '.';
        out += r.fraction;
    }
    return out;
}

std::string WriteOptional(const Decimal& d, int maxDecimals) {
    if (d.nan || d.infinite) return Special(d);
    Rounded r = Round(d, ClampDecimals(maxDecimals), Tie::AwayFromZero);
    while (!r.fraction.empty() && r.fraction.back() == '0') r.fraction.pop_back();
    // Tested after trimming and before the sign is written, so -0.001 at two decimals gives "0". A
    // nonzero value below one gets no leading zero: 0.25 prints ".25".
    if (r.integer.empty() && r.fraction.empty()) return "0";
    std::string out;
    if (r.negative) out += '-';
    out += r.integer;
    if (!r.fraction.empty()) {
        out += '.';
        out += r.fraction;
    }
    return out;
}

// Writes digits and a decimal exponent as the shortest form prints them.
std::string WriteShortest(bool negative, const std::string& digits, int exponent) {
    std::string out;
    if (negative) out += '-';
    // Plain notation covers exponents -4 to 14: 0.0001 stays as it is, while 0.00001 becomes
    // "1e-05" and 10 to the 15th becomes "1e+15".
    if (exponent < -4 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        int e = exponent < 0 ? -exponent : exponent;
        if (e < 10) out += '0';
        out += UnsignedDigits(static_cast<uint64_t>(e));
        return out;
    }
    int point = exponent + 1;
    // For 0.001 the exponent is -3 and point is -2, so two zeros go between "0." and the digit.
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-point), '0');
        out += digits;
    } else if (point >= static_cast<int>(digits.size())) {
        out += digits;
        out.append(static_cast<size_t>(point) - digits.size(), '0');
    } else {
        out.append(digits, 0, static_cast<size_t>(point));
        out += '.';
        out.append(digits, static_cast<size_t>(point), std::string::npos);
    }
    return out;
}

// Raises the precision one digit at a time until the text reads back as the same value. The
// callers' limits, 17 digits for double and 9 for float, are enough to identify any finite value,
// so the last attempt needs no match.
template <typename F>
std::string ShortestOf(F value, int maxDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return "0";
    double a = std::fabs(static_cast<double>(value));
    char buf[64];
    for (int p = 1; p <= maxDigits; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, a);
        // Compared in the type F: 0.1f matches at one digit, although as a double it would need
        // many more. printf and strtod share a locale, so a decimal comma does not disturb the
        // round trip.
        if (static_cast<F>(std::strtod(buf, nullptr)) == static_cast<F>(a) || p == maxDigits) break;
    }
    std::string digits;
    int exponent;
    ParseScientific(buf, digits, exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return WriteShortest(value < 0, digits, exponent);
}

// ---- custom patterns

bool IsDigitPlaceholder(char c) {
    return c == '0' || c == '#';
}

// Splits a pattern into its ';' sections, honouring quotes and escapes.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    // Holds the quote character that is open, or 0 outside quotes; the other kind of quote is
    // plain text meanwhile.
    char quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\\') {
            // Skips the escaped character, so an escaped ';' does not split.
            ++i;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    // The tail is added even when empty, so there is at least one section and WritePattern may
    // index the first.
    sections.push_back(pattern.substr(start));
    return sections;
}

// Summary of one section, gathered before writing because the digits' places depend on
// placeholders further right.
struct SectionLayout {
    int intPlaceholders = 0;
    int firstIntZero = -1;  // index among the integer placeholders of the first '0'
    int fracPlaceholders = 0;
    int lastFracZero = -1;  // index among the fraction placeholders of the last '0'
    bool grouping = false;
    int thousandsScale = 0;  // commas right before the point divide by 1000 each
    int percent = 0;
};

// Must skip quotes and escapes just as WriteSection does, or the placeholder counts would not
// match what is written.
SectionLayout Analyse(std::string_view s) {
    SectionLayout l;
    bool seenPoint = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            size_t end = s.find(c, i + 1);
            i = end == std::string_view::npos ? s.size() : end;
        } else if (IsDigitPlaceholder(c)) {
            if (!seenPoint) {
                if (c == '0' && l.firstIntZero < 0) l.firstIntZero = l.intPlaceholders;
                ++l.intPlaceholders;
            } else {
                if (c == '0') l.lastFracZero = l.fracPlaceholders;
                ++l.fracPlaceholders;
            }
        } else if (c == '.') {
            seenPoint = true;
        } else if (c == ',' && !seenPoint && l.intPlaceholders > 0) {
            // A run of commas groups when a placeholder follows and scales otherwise: "#,##0"
            // groups by thousands, while "0,," divides by a million.
            size_t j = i;
            while (j < s.size() && s[j] == ',') ++j;
            if (j < s.size() && IsDigitPlaceholder(s[j]))
                l.grouping = true;
            else
                l.thousandsScale += static_cast<int>(j - i);
            // The loop's own increment then lands on the character after the run.
            i = j - 1;
        } else if (c == '%') {
            ++l.percent;
        }
    }
    return l;
}

Rounded RoundForSection(Decimal d, const SectionLayout& l) {
    // Scaling only moves the decimal point, so it loses no digits. With "0%", 0.256 goes from
    // point 0 to point 2, is 25.6, and rounds to 26. Zero keeps its fixed form.
    if (!(d.digits.size() == 1 && d.digits[0] == '0')) d.point += 2 * l.percent - 3 * l.thousandsScale;
    return Round(d, l.fracPlaceholders, Tie::AwayFromZero);
}

// Integer digits are aligned to the placeholders from the right, fraction digits from the left.
// The layout and the rounded number must belong to the same section.
std::string WriteSection(std::string_view s, const SectionLayout& l, const Rounded& r, bool withSign) {
    const std::string& digits = r.integer;
    std::string fraction = r.fraction;
    // Fraction zeros are kept only up to the last '0' placeholder: 1.5 in "0.0##" stays "1.5", and
    // 2 becomes "2.0".
    int minFraction = l.lastFracZero + 1;
    while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0') fraction.pop_back();

    std::string out;
    if (withSign && r.negative && !r.IsZero()) out += '-';
    const int len = static_cast<int>(digits.size());
    // `position` counts digits to the right within the integer part, so commas come after
    // positions 3, 6 and so on.
    auto emitDigit = [&](char c, int position) {
        out += c;
        if (l.grouping && position > 0 && position % 3 == 0) out += ',';
    };
    // Writes digits that have no placeholder of their own: 1234 in "0" writes 123 here, and the
    // placeholder takes the 4.
    auto emitExcess = [&](int placeholders) {
        for (int j = 0; j < len - placeholders; ++j) emitDigit(digits[static_cast<size_t>(j)], len - 1 - j);
    };

    bool seenPoint = false;
    int k = 0, f = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            if (i + 1 < s.size()) out += s[++i];
        } else if (c == '\'' || c == '"') {
            size_t end = s.find(c, i + 1);
            size_t stop = end == std::string_view::npos ? s.size() : end;
            out.append(s.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (IsDigitPlaceholder(c) && !seenPoint) {
            // Extra digits go out at the first placeholder, after any literal prefix such as a
            // currency sign.
            if (k == 0) emitExcess(l.intPlaceholders);
            // Position 0 is the units digit. Beyond the number's length, a zero appears only from
            // the first '0' on, so 7 gives "007" in "000" but "07" in "#00".
            int position = l.intPlaceholders - 1 - k;
            if (position < len)
                emitDigit(digits[static_cast<size_t>(len - 1 - position)], position);
            else if (l.firstIntZero >= 0 && k >= l.firstIntZero)
                emitDigit('0', position);
            ++k;
        } else if (IsDigitPlaceholder(c)) {
            if (f < static_cast<int>(fraction.size())) out += fraction[static_cast<size_t>(f)];
            ++f;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            // A pattern such as ".00" has no integer placeholder, so the whole integer part is
            // written just before the point.
            if (l.intPlaceholders == 0) emitExcess(0);
            // The point vanishes with an empty fraction, so 3 in "0.##" prints "3".
            if (!fraction.empty()) out += '.';
        } else if (c == ',') {
            // grouping and scaling marks are not literal
        } else {
            out += c;
        }
    }
    return out;
}

// Picks one of up to three sections, for positive, negative and zero. The number is rounded before
// the zero test, since the section's own decimals and scaling decide whether anything is left.
std::string WritePattern(const Decimal& d, std::string_view pattern) {
    if (d.nan || d.infinite) return Special(d);
    std::vector<std::string_view> sections = SplitSections(pattern);
    size_t index = 0;
    // An empty second section falls back to the first, which then shows a minus sign.
    bool negativeSection = d.negative && sections.size() >= 2 && !sections[1].empty();
    if (negativeSection) index = 1;
    SectionLayout layout = Analyse(sections[index]);
    Rounded r = RoundForSection(d, layout);
    if (r.IsZero()) {
        // zero has its own section, else the sign-less positive form (not "(0)" or "-0")
        index = sections.size() >= 3 && !sections[2].empty() ? 2 : 0;
        layout = Analyse(sections[index]);
        // Rounded again because the chosen section may have another number of decimals or another
        // scale.
        return WriteSection(sections[index], layout, RoundForSection(d, layout), false);
    }
    // Only the first section gets an automatic minus; the negative section carries its own
    // marking, as "(0)" does.
    return WriteSection(sections[index], layout, r, index == 0);
}

// ---- composite formats

bool ParseStandard(std::string_view format, char& letter, int& precision) {
    // A standard format is one letter and at most two digits, such as "N2" or "D10"; longer text
    // is read as a custom pattern.
    if (format.empty() || format.size() > 3) return false;
    char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    // -1 means that no precision was given, which is not the same as a precision of zero.
    precision = -1;
    if (format.size() > 1) {
        precision = 0;
        for (char ch : format.substr(1)) {
            if (ch < '0' || ch > '9') return false;
            precision = precision * 10 + (ch - '0');
        }
    }
    letter = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    return true;
}

// Shows the two's complement bits, so -1 gives sixteen F digits rather than a sign.
std::string Hex(int64_t v, int minDigits, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    auto u = static_cast<uint64_t>(v);
    std::string out;
    do {
        out.insert(out.begin(), digits[u & 15]);
        u >>= 4;
    } while (u != 0);
    if (static_cast<int>(out.size()) < minDigits)
        out.insert(0, static_cast<size_t>(minDigits) - out.size(), '0');
    return out;
}

// false when the format does not apply to the argument
bool FormatArg(const Arg& arg, std::string_view format, std::string& out) {
    if (arg.GetKind() == Arg::Kind::Text) {
        // Text ignores its format, whatever it says.
        out = std::string(arg.Text());
        return true;
    }
    const bool isInteger = arg.GetKind() == Arg::Kind::Integer;
    const int significant = arg.GetKind() == Arg::Kind::Float ? FLOAT_DIGITS : DOUBLE_DIGITS;
    Decimal d = isInteger ? FromInteger(arg.IntegerValue()) : FromDouble(arg.DoubleValue(), significant);
    char letter;
    int precision;
    // No format, or a bare G, uses the shortest round-trip form and so bypasses the digit limit
    // applied to `d`.
    if (format.empty() || (ParseStandard(format, letter, precision) && letter == 'G' && precision < 0)) {
        if (isInteger)
            out = Integer(arg.IntegerValue());
        else if (arg.GetKind() == Arg::Kind::Float)
            out = Shortest(static_cast<float>(arg.DoubleValue()));
        else
            out = Shortest(arg.DoubleValue());
        return true;
    }
    if (ParseStandard(format, letter, precision)) {
        switch (letter) {
            case 'N':
                out = WriteFixed(d, precision < 0 ? 2 : precision, true);
                return true;
            case 'F':
                out = WriteFixed(d, precision < 0 ? 2 : precision, false);
                return true;
            case 'D':
                // D and X accept integers only; for other numbers the failure makes Compose print
                // the placeholder as it stands.
                if (!isInteger) return false;
                out = ZeroPad(arg.IntegerValue(), precision < 0 ? 1 : precision);
                return true;
            case 'X':
                if (!isInteger) return false;
                // `letter` has been upper-cased, so the case of the digits is taken from the
                // format itself.
                out = Hex(arg.IntegerValue(), precision < 0 ? 1 : precision, format[0] == 'X');
                return true;
            default:
                // Other letters, and G with a precision, are refused instead of being treated as
                // patterns.
                return false;
        }
    }
    out = WritePattern(d, format);
    return true;
}

}  // namespace

namespace detail {

// Takes the integer route, so values above 15 digits keep every digit.
std::string ThousandsInteger(int64_t value, int decimals) {
    return WriteFixed(FromInteger(value), decimals, true);
}
std::string FixedInteger(int64_t value, int decimals) {
    return WriteFixed(FromInteger(value), decimals, false);
}

}  // namespace detail

std::string Thousands(double value, int decimals) {
    return WriteFixed(FromDouble(value, DOUBLE_DIGITS), decimals, true);
}
std::string Thousands(float value, int decimals) {
    return WriteFixed(FromDouble(value, FLOAT_DIGITS), decimals, true);
}

std::string Fixed(double value, int decimals) {
    return WriteFixed(FromDouble(value, DOUBLE_DIGITS), decimals, false);
}
std::string Fixed(float value, int decimals) {
    return WriteFixed(FromDouble(value, FLOAT_DIGITS), decimals, false);
}

std::string OptionalDecimals(double value, int maxDecimals) {
    return WriteOptional(FromDouble(value, DOUBLE_DIGITS), maxDecimals);
}
std::string OptionalDecimals(float value, int maxDecimals) {
    return WriteOptional(FromDouble(value, FLOAT_DIGITS), maxDecimals);
}

// The sign is not counted in `digits`: -5 padded to 3 gives "-005".
std::string ZeroPad(int64_t value, int digits) {
    std::string magnitude = UnsignedDigits(Magnitude(value));
    if (static_cast<int>(magnitude.size()) < digits)
        magnitude.insert(0, static_cast<size_t>(digits) - magnitude.size(), '0');
    return value < 0 ? "-" + magnitude : magnitude;
}

std::string Integer(int64_t value) {
    std::string magnitude = UnsignedDigits(Magnitude(value));
    return value < 0 ? "-" + magnitude : magnitude;
}

// Rounds in decimal rather than by scaling in binary. A negative count rounds to tens, hundreds
// and so on; values that are not finite come back unchanged.
double RoundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    if (decimals > MAX_DECIMALS) return value;
    Rounded r = Round(FromDouble(value, DOUBLE_DIGITS), decimals, Tie::ToEven);
    // A nonzero negative value that rounds away keeps its sign as -0.0.
    if (r.IsZero()) return r.negative ? -0.0 : 0.0;
    // digits and an exponent without a decimal point, so the C locale cannot misread it
    std::string text = r.negative ? "-" : "";
    text += r.integer.empty() ? "0" : r.integer;
    text += r.fraction;
    text += 'e';
    // The fraction digits were joined to the integer, so the exponent shifts them back: 2.35 at
    // one decimal becomes "24e-1", which is 2.4.
    text += Integer(-static_cast<int64_t>(r.fraction.size()));
    return std::strtod(text.c_str(), nullptr);
}

std::string Shortest(double value) {
    return ShortestOf<double>(value, 17);
}
std::string Shortest(float value) {
    return ShortestOf<float>(value, 9);
}

std::string Pattern(double value, std::string_view pattern) {
    return WritePattern(FromDouble(value, DOUBLE_DIGITS), pattern);
}
std::string Pattern(float value, std::string_view pattern) {
    return WritePattern(FromDouble(value, FLOAT_DIGITS), pattern);
}
std::string PatternInteger(int64_t value, std::string_view pattern) {
    return WritePattern(FromInteger(value), pattern);
}

// Copies literal text and replaces placeholders of the form {index,alignment:format}. Nothing is
// thrown for malformed input; a placeholder that cannot be filled appears in the output unchanged.
std::string Compose(std::string_view format, std::initializer_list<Arg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A doubled brace prints one, and a lone one prints itself.
        if (c == '}') {
            out += c;
            if (i + 1 < format.size() && format[i + 1] == '}') ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        // The first '}' closes the placeholder, even when it stands inside quotes in the format.
        size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        std::string_view body = format.substr(i + 1, close - i - 1);
        std::string_view raw = format.substr(i, close - i + 1);
        // Moved on before the checks, so copying is resumed after the brace whether or not the
        // placeholder is valid.
        i = close;

        size_t p = 0;
        size_t index = 0;
        bool ok = p < body.size() && body[p] >= '0' && body[p] <= '9';
        // The bound keeps a long run of digits from overflowing. Digits left over then fail the
        // ':' test, and the placeholder is printed raw.
        while (p < body.size() && body[p] >= '0' && body[p] <= '9' && index < 1000000)
            index = index * 10 + static_cast<size_t>(body[p++] - '0');
        int alignment = 0;
        if (ok && p < body.size() && body[p] == ',') {
            ++p;
            bool left = p < body.size() && body[p] == '-';
            if (left) ++p;
            ok = p < body.size() && body[p] >= '0' && body[p] <= '9';
            while (p < body.size() && body[p] >= '0' && body[p] <= '9' && alignment < 10000)
                alignment = alignment * 10 + (body[p++] - '0');
            if (left) alignment = -alignment;
        }
        std::string_view argFormat;
        if (ok && p < body.size()) {
            // Whatever follows the index and alignment must begin with a colon; spaces are not
            // skipped.
            ok = body[p] == ':';
            argFormat = body.substr(p + 1);
        }
        std::string text;
        if (!ok || index >= args.size() || !FormatArg(args.begin()[index], argFormat, text)) {
            out.append(raw);
            continue;
        }
        // A positive width pads on the left and a negative one on the right: "42" becomes "   42"
        // for 5 and "42   " for -5. Width counts bytes, and longer text is not cut.
        int width = alignment < 0 ? -alignment : alignment;
        if (static_cast<int>(text.size()) < width) {
            std::string pad(static_cast<size_t>(width) - text.size(), ' ');
            text = alignment < 0 ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

}  // namespace eng::Format
