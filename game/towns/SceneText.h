#pragma once
// The text of a town's documents, written the same on every platform: objects keep their keys in
// the order they were made, one space of indent a level, and numbers in their shortest form that
// reads back as the same double (1.5, 0.1, 2.0, 1e+16, 1e-05). Integers stay integers (0, 180).
// No locale, no hash order, no platform float formatting decides a character.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace towns {

/// The shortest decimal that reads back as v, always with a point or an exponent: "2.0", "0.125",
/// "-0.0", "1e+16", "1e-05"; "NaN", "Infinity", "-Infinity".
std::string ShortestNumber(double v);
/// v rounded to `digits` decimals (0..15), half to even on the exact binary value, as a double.
double RoundDecimals(double v, int digits);
/// Appends value as text indented for nesting level `level` (its first line is not indented).
void AppendText(const nlohmann::ordered_json& value, std::string& out, int level = 0);
/// A whole document: its text and a final newline.
std::string DocumentText(const nlohmann::ordered_json& value);
/// A 64-bit FNV-1a digest of text, as 16 hex digits.
std::string Digest(const std::string& text);

}  // namespace towns
