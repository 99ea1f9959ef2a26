/*
 * Reads the text of an enum's member list into names and 64-bit values, and supplies the visitor
 * hooks that fall back to the plain Value overloads. ParseEnumNames cuts the list at commas and
 * passes what follows an equals sign to ParseValue, which splits it at operators and leaves the
 * single terms to ParseOperand. The EnumInfo being built travels along, so a value can name only
 * members already added to it. Failure comes back as false, and the entry is then logged and
 * dropped.
 */
#include "engine/object/Reflect.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace eng {

// The limits are ignored here: unless a visitor that assigns overrides this, Field narrows with a
// bare cast and 300 lands in a uint8_t as 44.
void FieldVisitor::Integer(const char* name, int64_t& v, int64_t, int64_t) { Value(name, v); }

void FieldVisitor::AssetPath(const char* name, std::string& path, const std::type_info&) { Value(name, path); }

void FieldVisitor::Mask(const char* name, uint32_t& mask) { Value(name, mask); }

void FieldVisitor::Variant(const char* name, ContentValue& v) {
    // Visitors without a notion of dynamic kinds see the value as the kind it holds now.
    std::visit(
        [&](auto& x) {
            using X = std::decay_t<decltype(x)>;
            // An empty variant reports nothing, not even its name; otherwise x refers into v, so
            // Value can change the content but not the kind.
            if constexpr (!std::is_same_v<X, std::monostate>) Value(name, x);
        },
        v);
}

namespace detail {
namespace {

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

bool IsIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// One operand: an integer literal (decimal, hex, octal, binary, with an optional sign and
// suffixes), an earlier member, or a parenthesised operand.
bool ParseOperand(std::string s, const EnumInfo& info, int64_t& out) {
    s = Trim(s);
    while (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = Trim(s.substr(1, s.size() - 2));
    if (s.empty()) return false;
    if (IsIdentifier(s)) {
        // Qualified names ("Kind::A") reach here as their last part only after the split below.
        return info.ValueOf(s, out);
    }
    size_t scope = s.rfind("::");
    if (scope != std::string::npos && IsIdentifier(s.substr(scope + 2)))
        return info.ValueOf(s.substr(scope + 2), out);
    bool negative = false;
    size_t i = 0;
    if (s[i] == '-' || s[i] == '+') {
        negative = s[i] == '-';
        ++i;
    }
    std::string digits = Trim(s.substr(i));
    if (digits.empty()) return false;
    int base = 10;
    // A bare "0x" is too short for this branch, is taken as octal and fails at the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits = digits.substr(2);
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B')) {
        base = 2;
        digits = digits.substr(2);
    } else if (digits.size() > 1 && digits[0] == '0') {
        base = 8;
    }
    // strtoull knows neither digit separators nor suffixes, so 1'000u has to become 1000 first.
    std::string clean;
    for (char c : digits)
        if (c != '\'') clean += c;
    while (!clean.empty() && (clean.back() == 'u' || clean.back() == 'U' || clean.back() == 'l' || clean.back() == 'L'))
        clean.pop_back();
    if (clean.empty()) return false;
    char* end = nullptr;
    unsigned long long v = std::strtoull(clean.c_str(), &end, base);
    // Leftover text rejects the operand: 08 is octal and stops at the 8.
    if (!end || *end != '\0') return false;
    out = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
}

bool ParseValue(const std::string& expr, const EnumInfo& info, int64_t& out) {
    // Splitting at | before << follows C++ precedence: "1 << 2 | 1" becomes 4 | 1, which is 5.
    size_t bar = expr.find('|');
    if (bar != std::string::npos) {
        int64_t a = 0, b = 0;
        if (!ParseValue(expr.substr(0, bar), info, a) || !ParseValue(expr.substr(bar + 1), info, b)) return false;
        out = a | b;
        return true;
    }
    size_t shift = expr.find("<<");
    if (shift != std::string::npos) {
        int64_t a = 0, b = 0;
        if (!ParseOperand(expr.substr(0, shift), info, a) || !ParseOperand(expr.substr(shift + 2), info, b))
            return false;
        // A shift by 63 would reach the sign bit, and negative or larger counts are undefined.
        if (b < 0 || b > 62) return false;
        out = a << b;
        return true;
    }
    return ParseOperand(expr, info, out);
}

}  // namespace

EnumInfo ParseEnumNames(const char* typeName, const char* list) {
    EnumInfo info;
    info.typeName = typeName;
    std::string_view rest = list ? list : "";
    int64_t next = 0;
    // "A, B = 4, C = B, D = 1 << 3" yields 0, 4, 4 and 8.
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string entry = Trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (entry.empty()) continue;  // trailing comma
        std::string name = entry;
        int64_t value = next;
        size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            name = Trim(entry.substr(0, eq));
            if (!ParseValue(entry.substr(eq + 1), info, value)) {
                std::fprintf(stderr, "ZD_ENUM(%s): cannot read the value of '%s'\n", typeName, entry.c_str());
                // next stays put, so a later implicit member counts on from the last accepted one.
                continue;
            }
        }
        if (!IsIdentifier(name)) {
            std::fprintf(stderr, "ZD_ENUM(%s): '%s' is not a member name\n", typeName, entry.c_str());
            continue;
        }
        info.members.emplace_back(name, value);
        next = value + 1;
    }
    return info;
}

}  // namespace detail
}  // namespace eng
