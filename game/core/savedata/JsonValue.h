#pragma once
// Values of saved buckets and the framework's JSON dialect:
//   a number with a decimal point reads as a 32-bit float; any other number is an integer: up to 9
//   characters a 32-bit int; 10 or 11 characters a 32-bit int when it fits, else a 64-bit int;
//   12 or more characters a 64-bit int.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZDCore::SaveData {

class JsonValue {
public:
    enum class Type { Null, Bool, Int, Long, Float, String, List, Dictionary };
    using List = std::vector<JsonValue>;
    using Dictionary = std::vector<std::pair<std::string, JsonValue>>;  ///< insertion order kept

    JsonValue() = default;
    JsonValue(bool b) : m_type(Type::Bool), m_int(b) {}  // NOLINT
    JsonValue(int32_t i) : m_type(Type::Int), m_int(i) {}  // NOLINT
    JsonValue(int64_t i) : m_type(Type::Long), m_int(i) {}  // NOLINT
    JsonValue(float f) : m_type(Type::Float), m_float(f) {}  // NOLINT
    JsonValue(std::string s) : m_type(Type::String), m_string(std::move(s)) {}  // NOLINT
    JsonValue(const char* s) : m_type(Type::String), m_string(s) {}  // NOLINT
    JsonValue(List l) : m_type(Type::List), m_list(std::move(l)) {}  // NOLINT
    static JsonValue MakeDictionary(Dictionary d = {}) {
        JsonValue v;
        v.m_type = Type::Dictionary;
        v.m_dict = std::move(d);
        return v;
    }

    Type GetType() const { return m_type; }
    bool IsNull() const { return m_type == Type::Null; }
    bool IsNumber() const { return m_type == Type::Int || m_type == Type::Long || m_type == Type::Float; }
    bool IsInteger() const { return m_type == Type::Int || m_type == Type::Long; }
    bool IsString() const { return m_type == Type::String; }
    bool IsList() const { return m_type == Type::List; }
    bool IsDictionary() const { return m_type == Type::Dictionary; }
    bool AsBool() const {
        return m_type == Type::Bool || IsInteger() ? m_int != 0 : (m_type == Type::Float && AsLong() != 0);
    }
    /// Integers as they are; a float truncated toward zero and clamped to the 64-bit range (a
    /// non-finite float reads as 0).
    int64_t AsLong() const { return m_type == Type::Float ? FloatToLong(m_float) : m_int; }
    /// The value as a 32-bit int, clamped to its range.
    int32_t AsInt() const;
    float AsFloat() const { return m_type == Type::Float ? m_float : static_cast<float>(m_int); }
    const std::string& AsString() const { return m_string; }
    const List& AsList() const { return m_list; }
    List& AsList() { return m_list; }
    const Dictionary& AsDictionary() const { return m_dict; }
    Dictionary& AsDictionary() { return m_dict; }

    /// Dictionary members by key (null when absent or not a dictionary).
    const JsonValue* Find(const std::string& key) const;
    /// Sets (replacing or appending) a dictionary member.
    void Set(const std::string& key, JsonValue value);
    /// Removes a dictionary member; false when it was absent.
    bool Remove(const std::string& key);

    bool operator==(const JsonValue& o) const;

    /// Compact JSON text.
    std::string Serialize() const;
    /// A 64-bit integer written as decimal text (how long values are saved); 0 when the text is not
    /// entirely one integer in range.
    static int64_t ParseLongText(const std::string& text);
    /// Parses JSON text in the dialect above; none when the text is not valid JSON.
    static std::optional<JsonValue> Parse(const std::string& text);
    /// `f` truncated toward zero and clamped to the 64-bit range; 0 when not finite.
    static int64_t FloatToLong(float f);

private:
    Type m_type = Type::Null;
    int64_t m_int = 0;
    float m_float = 0.0f;
    std::string m_string;
    List m_list;
    Dictionary m_dict;
};

}  // namespace ZDCore::SaveData
