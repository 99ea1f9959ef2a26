#pragma once
// GZip and Base64, the platform facilities saved values are packed with.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Compression {
public:
    /// GZip (RFC 1952) of the bytes; none only if the compressor fails.
    static std::optional<std::vector<uint8_t>> GZip(std::string_view bytes);
    /// The bytes inside a GZip stream; none when the stream is damaged, not GZip, or unpacks to
    /// more than `maxBytes` (unpacking stops there).
    static std::optional<std::string> GUnzip(const std::vector<uint8_t>& gz, size_t maxBytes = DEFAULT_MAX_UNPACKED);
    static constexpr size_t DEFAULT_MAX_UNPACKED = size_t{256} << 20;
};

class Base64 {
public:
    static std::string Encode(const std::vector<uint8_t>& bytes);
    /// None when the text is not valid Base64 (whitespace is not accepted).
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace eng
