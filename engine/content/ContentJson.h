#pragma once
// Shared JSON helpers of the content loaders. Include from .cpp files only (brings in nlohmann/json).
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/content/ContentError.h"

namespace eng::content {

/// Members keep their file order, so errors and written files follow the order of the source.
using Json = nlohmann::ordered_json;

/// Parses a whole document; a syntax error is reported (with its byte offset) and gives nothing.
std::optional<Json> ParseJson(std::string_view text, const std::string& file, ContentReport& report);

/// Content ids are integers or strings and compare as text ("5" and 5 are the same id).
bool IdText(const Json& value, std::string& out);
/// The JSON form of an id: a number when the text is a plain non-negative integer.
Json IdJson(const std::string& id);

/// The double that prints as the shortest text reading back as `f` (0.1f writes as 0.1).
double ShortestFloat(float f);
/// Numbers as JSON; non-finite values as "Infinity", "-Infinity" and "NaN" strings.
Json NumberJson(double v);
Json FloatJson(float v);
/// Reads a JSON number or one of the non-finite strings.
bool ReadNumber(const Json& j, double& out);

/// The JSON type name for messages ("a string", "an array", ...).
const char* KindName(const Json& j);

}  // namespace eng::content
