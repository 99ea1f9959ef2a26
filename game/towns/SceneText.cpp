/*
 * Writes a JSON tree as indented ASCII text. DocumentText calls AppendText, which recurses through
 * objects and arrays, handing strings to AppendString, integers to UnsignedText and floats to
 * ShortestNumber. ShortestNumber lays out, plainly or with an exponent, the digits that
 * ShortestDigits finds. RoundDecimals and Digest stand apart from that path: one rounds a double,
 * the other hashes a text. Nothing is kept between calls; the append functions add to the caller's
 * string.
 */
#include "game/towns/SceneText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace towns {

namespace {

// A double holds powers of ten exactly up to 10^22. The exact divisions below rest on that, so the
// table must not grow past 1e22.
const double POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// From 2^52 upward a double has no fraction bits left, so a product that large can no longer be
// split into whole and fraction.
constexpr double TWO_52 = 4503599627370496.0;

// The digits come out lowest first and are then reversed. The do-while makes 0 give "0" rather
// than an empty string, and 24 characters hold the 20 digits of the largest value.
std::string UnsignedText(uint64_t v) {
    char buf[24];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    std::string s;
    while (n) s += buf[--n];
    return s;
}

// The shortest digits of a > 0 (no leading or trailing zeros) and the point's place: a = 0.DIGITS * 10^point.
void ShortestDigits(double a, std::string& digits, int& point) {
    // Most of a town's numbers have a few decimals: find the fewest with an exact division, which
    // IEEE rounds correctly (so it is what reading the decimal gives). While a * 10^d stays under
    // 2^52 a step of 10^-d is wider than a's spacing, so at most one candidate can match.
    for (int d = 0; d <= 22; ++d) {
        double p = POW10[d];
        double y = a * p;
        if (y >= TWO_52) break;
        double r = std::nearbyint(y);
        // The product a * p is itself rounded, so the nearest whole number may be one off; its
        // neighbours are tried too, and the division decides.
        for (double c : {r, r - 1, r + 1}) {
            if (c > 0 && c / p == a) {
                std::string s = UnsignedText(static_cast<uint64_t>(c));
                // The place is counted before the zeros are stripped. 0.125 matches at d = 3 as
                // 125, so point = 3 - 3 = 0; 1500 matches at d = 0, so point = 4 and the digits
                // shrink to 15.
                point = static_cast<int>(s.size()) - d;
                while (s.size() > 1 && s.back() == '0') s.pop_back();
                digits = s;
                return;
            }
        }
    }
    // Otherwise the fewest significant digits that read back, each count rounded correctly.
    char buf[40];
    // 17 significant digits are enough to read back any double, so buf holds a matching text when
    // the loop ends.
    for (int p = 1; p <= 17; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, a);
        if (std::strtod(buf, nullptr) == a) break;
    }
    digits.clear();
    const char* c = buf;
    for (; *c && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') digits += *c;
    int exponent = *c == 'e' ? std::atoi(c + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // The exponent form has its point after the first digit, while 0.DIGITS has it before, hence
    // the one more: 1e+16 gives digits "1" and point 17.
    point = exponent + 1;
}

void AppendString(const std::string& s, std::string& out) {
    static const char HEX[] = "0123456789abcdef";
    auto unicode = [&](uint32_t u) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(u >> shift) & 15];
    };
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\b':
                out += "\\b";
                continue;
            case '\f':
                out += "\\f";
                continue;
            default:
                break;
        }
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            continue;
        }
        if (c < 0x80) {
            unicode(c);
            continue;
        }
        // UTF-8 to code points, and those above the basic plane as surrogate pairs.
        int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
        // The lead byte keeps fewer payload bits the longer its sequence: 5, 4 or 3 for one, two
        // or three further bytes. The size test in the loop below keeps a sequence cut short by
        // the end of the string from reading past it.
        uint32_t u = c & (0x3f >> extra);
        for (int k = 0; k < extra && i + 1 < s.size(); ++k)
            u = (u << 6) | (static_cast<unsigned char>(s[++i]) & 0x3f);
        if (u >= 0x10000) {
            u -= 0x10000;
            unicode(0xd800 + (u >> 10));
            unicode(0xdc00 + (u & 0x3ff));
        } else {
            unicode(u);
        }
    }
    out += '"';
}

void NewLine(std::string& out, int level) {
    out += '\n';
    out.append(static_cast<size_t>(level), ' ');
}

}  // namespace

std::string ShortestNumber(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    std::string out = std::signbit(v) ? "-" : "";
    // Zero is answered here because ShortestDigits needs a value above 0; the sign is already in
    // out, so negative zero keeps it.
    if (v == 0) return out + "0.0";
    std::string digits;
    int point = 0;
    ShortestDigits(std::fabs(v), digits, point);
    // The exponent shown is point - 1, so plain notation covers 0.0001 (point -3) up to just under
    // 1e16 (point 16). 1e-05 has point -4 and takes this branch.
    if (point <= -4 || point > 16) {
        out += digits[0];
        if (digits.size() > 1) out += '.' + digits.substr(1);
        int e = point - 1;
        out += e < 0 ? "e-" : "e+";
        if (e < 0) e = -e;
        if (e < 10) out += '0';
        out += UnsignedText(static_cast<uint64_t>(e));
    } else if (point <= 0) {
        out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        // 1500 arrives as "15" with point 4: two zeros are put back and ".0" marks it as a float.
        out += digits + std::string(static_cast<size_t>(point) - digits.size(), '0') + ".0";
    } else {
        out += digits.substr(0, static_cast<size_t>(point)) + '.' + digits.substr(static_cast<size_t>(point));
    }
    return out;
}

double RoundDecimals(double v, int digits) {
    // The bound on digits also guards the index into POW10; a value out of range, NaN or infinity
    // comes back unchanged.
    if (!std::isfinite(v) || digits < 0 || digits > 22) return v;
    double a = std::fabs(v);
    double p = POW10[digits];
    double y = a * p;
    double r;
    if (y < TWO_52) {
        // a * p = y + e exactly; y's fraction is exact and a multiple of its spacing, so only a
        // fraction of one half leaves the tie to e (and, when e is 0 too, to the even neighbour).
        double e = std::fma(a, p, -y);
        // 0.15 to one decimal: y rounds to 1.5, but the double lies just below 0.15, so e is
        // negative and the result is 0.1. 2.5 to none has e = 0 and an even floor, so it stays 2.
        r = std::floor(y);
        double f = y - r;
        if (f > 0.5 || (f == 0.5 && (e > 0 || (e == 0 && std::fmod(r, 2.0) == 1.0)))) r += 1;
        r /= p;
    } else {
        // An overflowing product lands here as well. The largest double has 309 whole digits,
        // which with the point and 22 decimals still fits the buffer.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.*f", digits, a);
        r = std::strtod(buf, nullptr);
    }
    // The work was done on the absolute value; the sign goes back on even when the result is zero,
    // so -0.04 to one decimal gives -0.0.
    return std::signbit(v) ? -r : r;
}

// The first line gets no indent because the caller has already written the indent or the key
// before it. Children go one level deeper, and the closing bracket returns to this level.
void AppendText(const nlohmann::ordered_json& value, std::string& out, int level) {
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ',';
                first = false;
                NewLine(out, level + 1);
                AppendString(it.key(), out);
                out += ": ";
                AppendText(it.value(), out, level + 1);
            }
            NewLine(out, level);
            out += '}';
            return;
        }
        case nlohmann::ordered_json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                if (!first) out += ',';
                first = false;
                NewLine(out, level + 1);
                AppendText(item, out, level + 1);
            }
            NewLine(out, level);
            out += ']';
            return;
        }
        case nlohmann::ordered_json::value_t::string:
            AppendString(value.get_ref<const std::string&>(), out);
            return;
        case nlohmann::ordered_json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case nlohmann::ordered_json::value_t::number_integer: {
            int64_t i = value.get<int64_t>();
            if (i < 0) out += '-';
            // Negating after the cast to unsigned also works for the lowest int64_t, whose
            // positive counterpart does not fit the signed type.
            out += UnsignedText(i < 0 ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i));
            return;
        }
        case nlohmann::ordered_json::value_t::number_unsigned:
            out += UnsignedText(value.get<uint64_t>());
            return;
        case nlohmann::ordered_json::value_t::number_float:
            out += ShortestNumber(value.get<double>());
            return;
        default:
            out += "null";
            return;
    }
}

std::string DocumentText(const nlohmann::ordered_json& value) {
    std::string out;
    AppendText(value, out, 0);
    out += '\n';
    return out;
}

std::string Digest(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static const char HEX[] = "0123456789abcdef";
    // Filled from the right, lowest four bits first, so leading zeros stay and the length is 16
    // for any hash.
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) s[static_cast<size_t>(i)] = HEX[h & 15];
    return s;
}

}  // namespace towns
