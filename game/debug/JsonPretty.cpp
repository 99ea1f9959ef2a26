/*
 * Turns a JSON value into indented text by walking it recursively and appending to one string.
 * Lists and dictionaries are laid out here, while scalars and keys go through the value's own
 * Serialize.
 */
#include "game/debug/JsonPretty.h"

namespace ZDDebug {

namespace {

using ZDCore::SaveData::JsonValue;

void Write(const JsonValue& v, int step, int depth, std::string& out) {
    // Entries sit one level deeper than the closing bracket: with step 2 at depth 1, pad is 4
    // spaces and close is 2. The step must not be negative, as it becomes a string length.
    const std::string pad(static_cast<size_t>(step * (depth + 1)), ' ');
    const std::string close(static_cast<size_t>(step * depth), ' ');
    if (v.IsList()) {
        if (v.AsList().empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < v.AsList().size(); ++i) {
            out += pad;
            Write(v.AsList()[i], step, depth + 1, out);
            out += i + 1 < v.AsList().size() ? ",\n" : "\n";
        }
        out += close + "]";
    } else if (v.IsDictionary()) {
        if (v.AsDictionary().empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        const auto& d = v.AsDictionary();
        for (size_t i = 0; i < d.size(); ++i) {
            // The key is wrapped in a JsonValue so that it gets the same quoting and escaping as a
            // string value.
            out += pad + JsonValue(d[i].first).Serialize() + ": ";
            Write(d[i].second, step, depth + 1, out);
            out += i + 1 < d.size() ? ",\n" : "\n";
        }
        out += close + "}";
    } else {
        out += v.Serialize();
    }
}

}  // namespace

std::string PrettyJson(const JsonValue& value, int indentSpaces) {
    std::string out;
    Write(value, indentSpaces, 0, out);
    return out;
}

}  // namespace ZDDebug
