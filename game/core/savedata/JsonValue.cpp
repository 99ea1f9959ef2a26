/*
 * Stores JSON values and converts them to compact text and back. Serialize walks the tree through
 * Write, which appends to one string. Parse drives a Reader whose cursor moves forward over the
 * text, with Value calling itself for nested lists and dictionaries; a malformed part makes the
 * whole parse fail. A dictionary is a sequence of pairs, so its members keep the order in which
 * they were added.
 */
#include "game/core/savedata/JsonValue.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace ZDCore::SaveData {

// Scans the members in turn, so the cost grows with their number. The pointer leads into the
// dictionary: do not keep it across Set or Remove.
const JsonValue* JsonValue::Find(const std::string& key) const {
    if (m_type != Type::Dictionary) return nullptr;
    for (const auto& [k, v] : m_dict)
        if (k == key) return &v;
    return nullptr;
}

void JsonValue::Set(const std::string& key, JsonValue value) {
    // Setting a key on a value of another type discards that value.
    if (m_type != Type::Dictionary) {
        *this = MakeDictionary();
    }
    for (auto& [k, v] : m_dict)
        if (k == key) {
            // Replacing in place keeps the member's position in the written text.
            v = std::move(value);
            return;
        }
    m_dict.emplace_back(key, std::move(value));
}

bool JsonValue::Remove(const std::string& key) {
    for (auto it = m_dict.begin(); it != m_dict.end(); ++it)
        if (it->first == key) {
            // Return straight after the erase, which invalidates the iterator.
            m_dict.erase(it);
            return true;
        }
    return false;
}

bool JsonValue::operator==(const JsonValue& o) const {
    // Types are compared first, so Int 1, Long 1 and Float 1.0 all differ.
    if (m_type != o.m_type) return false;
    switch (m_type) {
        case Type::Null: return true;
        case Type::Bool:
        case Type::Int:
        // Bool, Int and Long share m_int.
        case Type::Long: return m_int == o.m_int;
        case Type::Float: return m_float == o.m_float;
        case Type::String: return m_string == o.m_string;
        case Type::List: return m_list == o.m_list;
        // Order counts: the same members added in another order compare unequal.
        case Type::Dictionary: return m_dict == o.m_dict;
    }
    return false;
}

// ---- writing

namespace {

void WriteString(std::string& out, const std::string& s) {
    out += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and do not fall under the c <
    // 0x20 test; they are copied unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void WriteFloat(std::string& out, float f) {
    // JSON has no infinity or NaN. The 0 written instead reads back as an Int.
    if (!std::isfinite(f)) {
        out += "0";
        return;
    }
    // Shortest text that reads back as the same float; always with a decimal point so that it
    // reads back as a float.
    char buf[48];
    // Nine significant digits are enough for any float, so the loop ends on an exact text. 0.1
    // matches at six digits, one third only at eight.
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    std::string s = buf;
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    else if (s.find('.') == std::string::npos) {
        // 1e+20 -> 1.0e+20
        auto e = s.find_first_of("eE");
        s.insert(e, ".0");
    }
    out += s;
}

// Recurses for nested values. Reader accepts at most 256 levels, so a deeper value can be written
// but not read back.
void Write(std::string& out, const JsonValue& v) {
    switch (v.GetType()) {
        case JsonValue::Type::Null: out += "null"; break;
        case JsonValue::Type::Bool: out += v.AsBool() ? "true" : "false"; break;
        case JsonValue::Type::Int:
        // The type is not recorded: a Long 5 is written as 5 and comes back as an Int.
        case JsonValue::Type::Long: out += std::to_string(v.AsLong()); break;
        case JsonValue::Type::Float: WriteFloat(out, v.AsFloat()); break;
        case JsonValue::Type::String: WriteString(out, v.AsString()); break;
        case JsonValue::Type::List: {
            out += '[';
            bool first = true;
            for (const auto& e : v.AsList()) {
                if (!first) out += ',';
                first = false;
                Write(out, e);
            }
            out += ']';
            break;
        }
        case JsonValue::Type::Dictionary: {
            out += '{';
            bool first = true;
            for (const auto& [k, e] : v.AsDictionary()) {
                if (!first) out += ',';
                first = false;
                WriteString(out, k);
                out += ':';
                Write(out, e);
            }
            out += '}';
            break;
        }
    }
}

// ---- reading

struct Reader {
    // A reference, so the text must outlive the Reader.
    const std::string& s;
    size_t i = 0;
    // Count of open Value calls. Failure returns leave it raised, so a Reader is not reused after
    // one.
    int depth = 0;

    void Skip() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    }
    // Moves the cursor only on a match, so Value can try several words in turn. The cursor must
    // lie within the text.
    bool Literal(const char* lit) {
        size_t n = std::char_traits<char>::length(lit);
        if (s.compare(i, n, lit) != 0) return false;
        i += n;
        return true;
    }
    // Writes a lead byte that tells the length, then six bits per following byte: 0x20AC gives E2
    // 82 AC.
    static void AppendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // Shifts the digits in from the right, so 00e9 gives 0xE9. Fewer than four remaining
    // characters fail.
    bool Hex4(uint32_t& out) {
        if (i + 4 > s.size()) return false;
        out = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s[i++];
            out <<= 4;
            if (c >= '0' && c <= '9') out |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') out |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') out |= static_cast<uint32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }
    // Expects the cursor on the opening quote and leaves it past the closing one; a missing
    // closing quote fails. Appends to out, so callers pass an empty string.
    bool String(std::string& out) {
        if (i >= s.size() || s[i] != '"') return false;
        ++i;
        while (i < s.size()) {
            char c = s[i++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= s.size()) return false;
            char e = s[i++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp;
                    if (!Hex4(cp)) return false;
                    // A character above 0xFFFF is written as two escapes, a high half followed by
                    // a low half.
                    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i] == '\\' && s[i + 1] == 'u') {
                        i += 2;
                        uint32_t low;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200
                        // = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }
    // Gathers the run of characters a number may contain, then lets strtof or strtoll judge it.
    // The run must be consumed whole, so 1-2 and 1.2.3 fail.
    bool Number(JsonValue& out) {
        size_t start = i;
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '+' ||
                                s[i] == '.' || s[i] == 'e' || s[i] == 'E'))
            ++i;
        std::string text = s.substr(start, i - start);
        if (text.empty()) return false;
        // A decimal point makes it a Float even when the value is whole, as in 3.0.
        if (text.find('.') != std::string::npos) {
            char* end = nullptr;
            float f = std::strtof(text.c_str(), &end);
            if (!end || *end) return false;
            out = JsonValue(f);
            return true;
        }
        // strtoll reports overflow through errno but does not clear it, so an older error must be
        // wiped first.
        errno = 0;
        char* end = nullptr;
        long long v = std::strtoll(text.c_str(), &end, 10);
        if (errno == 0 && end && !*end) {
            bool fits32 = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
            // Nine characters always fit 32 bits; ten or eleven need the range check. 2147483647
            // is an Int, 2147483648 a Long. A longer text gives a Long even if leading zeros hide
            // a small value.
            if (text.size() <= 9 || (text.size() <= 11 && fits32))
                out = JsonValue(static_cast<int32_t>(v));
            else
                out = JsonValue(static_cast<int64_t>(v));
            return true;
        }
        // An exponent without a decimal point, or out of the 64-bit range: read it as a float.
        end = nullptr;
        float f = std::strtof(text.c_str(), &end);
        if (!end || *end) return false;
        out = JsonValue(f);
        return true;
    }
    bool Value(JsonValue& out) {
        // Nesting recurses, so the limit keeps a deeply nested text from exhausting the call
        // stack.
        if (++depth > 256) return false;
        Skip();
        if (i >= s.size()) return false;
        char c = s[i];
        bool ok = true;
        if (c == '{') {
            ++i;
            JsonValue d = JsonValue::MakeDictionary();
            // Filled directly, bypassing Set and its scan. The reference must not be used once d
            // has been moved into out.
            JsonValue::Dictionary& members = d.AsDictionary();
            // A repeated key replaces the earlier value; found through an index, so a text of a
            // million keys reads in linear time.
            std::unordered_map<std::string, size_t> index;
            Skip();
            if (i < s.size() && s[i] == '}') {
                ++i;
            } else {
                for (;;) {
                    Skip();
                    std::string key;
                    // A key must follow a comma, so a trailing comma fails.
                    if (!String(key)) return false;
                    Skip();
                    if (i >= s.size() || s[i++] != ':') return false;
                    JsonValue v;
                    if (!Value(v)) return false;
                    // The index copies the key, which is moved only afterwards; members.size() is
                    // the position the new member will take. With keys a, b, a, the third finds
                    // position 0 and replaces that value ahead of b.
                    auto [at, added] = index.emplace(key, members.size());
                    if (added) members.emplace_back(std::move(key), std::move(v));
                    else members[at->second].second = std::move(v);
                    Skip();
                    if (i >= s.size()) return false;
                    if (s[i] == ',') {
                        ++i;
                        continue;
                    }
                    if (s[i] == '}') {
                        ++i;
                        break;
                    }
                    return false;
                }
            }
            out = std::move(d);
        } else if (c == '[') {
            ++i;
            JsonValue::List l;
            Skip();
            // Handled apart because the loop demands a value first, which also makes [1,] fail.
            if (i < s.size() && s[i] == ']') {
                ++i;
            } else {
                for (;;) {
                    JsonValue v;
                    if (!Value(v)) return false;
                    l.push_back(std::move(v));
                    Skip();
                    if (i >= s.size()) return false;
                    if (s[i] == ',') {
                        ++i;
                        continue;
                    }
                    if (s[i] == ']') {
                        ++i;
                        break;
                    }
                    return false;
                }
            }
            out = JsonValue(std::move(l));
        } else if (c == '"') {
            std::string str;
            ok = String(str);
            out = JsonValue(std::move(str));
        } else if (Literal("true")) {
            out = JsonValue(true);
        } else if (Literal("false")) {
            out = JsonValue(false);
        } else if (Literal("null")) {
            out = JsonValue();
        } else {
            // What is left must be a number; on other characters Number gathers nothing and fails.
            ok = Number(out);
        }
        --depth;
        return ok;
    }
};

}  // namespace

// Clamps first, because casting a float outside the 64-bit range is undefined. The cast drops the
// fraction, so -2.7 gives -2; NaN and infinities give 0.
int64_t JsonValue::FloatToLong(float f) {
    if (!std::isfinite(f)) return 0;
    // 2^63 is exactly representable; every float below it converts without overflow.
    constexpr float LIMIT = 9223372036854775808.0f;
    if (f >= LIMIT) return std::numeric_limits<int64_t>::max();
    // -2^63 itself fits, hence < here but >= above.
    if (f < -LIMIT) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(f);
}

// Clamps instead of cutting off high bits: 3000000000 gives 2147483647.
int32_t JsonValue::AsInt() const {
    const int64_t v = AsLong();
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Takes the whole text or nothing: 42 gives 42, while 42x, empty or out-of-range text gives 0. A 0
// therefore does not prove that the text held one.
int64_t JsonValue::ParseLongText(const std::string& text) {
    if (text.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end) return 0;
    return v;
}

std::string JsonValue::Serialize() const {
    std::string out;
    Write(out, *this);
    return out;
}

std::optional<JsonValue> JsonValue::Parse(const std::string& text) {
    Reader r{text};
    JsonValue v;
    if (!r.Value(v)) return std::nullopt;
    r.Skip();
    // White space may follow the value, but other leftovers, as in {} x, reject the whole text.
    if (r.i != text.size()) return std::nullopt;
    return v;
}

}  // namespace ZDCore::SaveData
