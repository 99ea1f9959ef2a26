#include "engine/content/ContentJson.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace eng::content {

std::optional<Json> ParseJson(std::string_view text, const std::string& file, ContentReport& report) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        // Parse again with exceptions to get the position of the error.
        try {
            Json again = Json::parse(text.begin(), text.end());
            (void)again;
            report.Add(file, "", "not valid JSON");
        } catch (const Json::parse_error& e) {
            report.Add(file, "", std::string("not valid JSON: ") + e.what());
        } catch (const std::exception& e) {
            report.Add(file, "", std::string("not valid JSON: ") + e.what());
        }
        return std::nullopt;
    }
    return j;
}

bool IdText(const Json& value, std::string& out) {
    if (value.is_string()) {
        out = value.get_ref<const std::string&>();
        return !out.empty();
    }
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
    if (!id.empty() && id.size() < 19 && id.find_first_not_of("0123456789") == std::string::npos &&
        (id.size() == 1 || id[0] != '0'))
        return Json(std::strtoull(id.c_str(), nullptr, 10));
    return Json(id);
}

double ShortestFloat(float f) {
    if (!std::isfinite(f)) return f;
    char buf[32];
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) return std::strtod(buf, nullptr);
    }
    return f;
}

Json NumberJson(double v) {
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
