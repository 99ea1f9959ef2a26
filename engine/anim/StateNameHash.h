#pragma once
#include <cstdint>
#include <string_view>

namespace eng {

/// The stable hash of animator state, layer and parameter names: CRC-32 (IEEE, as zlib computes it)
/// of the UTF-8 bytes, read as a signed 32-bit number. The same text gives the same number in every
/// build and on every platform, so hashes may be stored in content.
constexpr int32_t StateNameHash(std::string_view text) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : text) {
        crc ^= static_cast<uint8_t>(ch);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return static_cast<int32_t>(~crc);
}

}  // namespace eng
