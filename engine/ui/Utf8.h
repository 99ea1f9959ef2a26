#pragma once
// UTF-8 to code points and back, for text layout and input fields.
#include <string>
#include <string_view>

namespace eng::Utf8 {

/// Decodes one code point at `pos` and advances it; malformed bytes decode as U+FFFD, one byte at a time.
char32_t Next(std::string_view text, size_t& pos);
/// The whole string as code points.
std::u32string Decode(std::string_view text);
void Append(std::string& out, char32_t cp);
std::string Encode(std::u32string_view text);
/// Number of code points.
size_t Length(std::string_view text);

}  // namespace eng::Utf8
