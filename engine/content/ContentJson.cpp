/*
 * Parses JSON text for the content loaders and converts ids and numbers between their C++ and JSON
 * forms. Parsing runs once without exceptions, and only a text that fails is read again to find
 * where and why. The id and number helpers come in pairs, one reading what the other writes, so
 * that ids and non-finite values survive a round trip.
 */
#include "engine/content/ContentJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace eng::content {

namespace {

// Finds where a text stops being JSON: every error nlohmann reports (a syntax error, a number out
// of range) with the line and column it was found at.
class ErrorFinder final : public nlohmann::json_sax<Json> {
public:
    // Each event returns true to keep the parser going, since the values themselves are of no
    // interest here.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Keeps the details of the error and returns false, which ends the parse, so the first error
    // is the one reported.
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) override {
        found = true;
        byte = position;
        tokenSize = token.size();
        what = ex.what();
        return false;
    }
    bool found = false;
    std::size_t byte = 0;
    std::size_t tokenSize = 0;
    std::string what;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, const std::string& file, ContentReport& report) {
    // The false turns exceptions off: bad input gives a discarded value instead of a throw.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!j.is_discarded()) return j;
    ErrorFinder finder;
    Json::sax_parse(text.begin(), text.end(), &finder);
    if (!finder.found) {
        report.Add(file, "", "not valid JSON");
        return std::nullopt;
    }
    // The position is just past the offending token: point at its start, or at the end of a text
    // that stops short.
    const std::size_t at = finder.byte >= text.size() ? text.size()
                                                      : finder.byte - std::min(finder.tokenSize, finder.byte);
    std::size_t line = 1, column = 1;
    // Turns the byte offset into a line and column, both counted from 1. On a single line,
    // position 4 with a token of one byte gives offset 3 and so column 4. Columns count bytes, so
    // a UTF-8 character of several bytes moves the column by as many.
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    // nlohmann's own text names the byte (or "line L, column C" of a syntax error); strip its prefix
    // and say where in this file's lines.
    std::string what = finder.what;
    if (auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
        what = what.substr(close + 2);
    // Just a syntax error carries this second prefix; other texts, such as that of a number out of
    // range, stay whole.
    if (what.rfind("parse error at line ", 0) == 0)
        if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    report.Add(file, "", "line " + std::to_string(line) + ", column " + std::to_string(column) + ": not valid JSON: " +
                             what);
    return std::nullopt;
}

// Gives false for an empty string, a fraction or any other kind of value, none of which can be an
// id.
bool IdText(const Json& value, std::string& out) {
    if (value.is_string()) {
        out = value.get_ref<const std::string&>();
        return !out.empty();
    }
    // Tested before the signed case, because is_number_integer() is also true for unsigned values
    // and int64_t cannot hold the largest of them.
    if (value.is_number_unsigned()) {
        out = std::to_string(value.get<uint64_t>());
        return true;
    }
    if (value.is_number_integer()) {
        out = std::to_string(value.get<int64_t>());
        return true;
    }
    return false;
}

Json IdJson(const std::string& id) {
    // At most 18 digits, which always fit in 64 bits. A leading zero keeps the id a string: "007"
    // written as 7 would read back as a different id, while "0" alone may be a number.
    if (!id.empty() && id.size() < 19 && id.find_first_not_of("0123456789") == std::string::npos &&
        (id.size() == 1 || id[0] != '0'))
        return Json(std::strtoull(id.c_str(), nullptr, 10));
    return Json(id);
}

double ShortestFloat(float f) {
    if (!std::isfinite(f)) return f;
    char buf[32];
    // Tries more digits until the text reads back as the same float. 0.1f passes at 6 digits;
    // 16777216 needs 8, as 6 give 16777200 and 7 give 16777220. Nine digits are enough for every
    // float.
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) return std::strtod(buf, nullptr);
    }
    return f;
}

Json NumberJson(double v) {
    // JSON has no literal for these values, so they travel as the strings that ReadNumber accepts.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

Json FloatJson(float v) { return NumberJson(ShortestFloat(v)); }

bool ReadNumber(const Json& j, double& out) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "Infinity") {
            out = std::numeric_limits<double>::infinity();
            return true;
        }
        if (s == "-Infinity") {
            out = -std::numeric_limits<double>::infinity();
            return true;
        }
        if (s == "NaN") {
            out = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
    }
    return false;
}

const char* KindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        default: return "an unexpected value";
    }
}

}  // namespace eng::content
