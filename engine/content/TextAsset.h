#pragma once
// The bytes of a content file, loaded by resource path ("GhostData/Track_l3_g0" is
// content/GhostData/Track_l3_g0.bytes). Text() is the same bytes as a string, unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Object.h"

namespace eng {

class TextAsset final : public Object {
public:
    TextAsset() = default;
    TextAsset(std::string name, std::string bytes) : Object(std::move(name)), m_bytes(std::move(bytes)) {}

    const std::string& Text() const { return m_bytes; }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(m_bytes.data()); }
    size_t Size() const { return m_bytes.size(); }

    /// File extensions a text asset may have, in the order they are looked for.
    static const std::vector<std::string>& Extensions();

private:
    std::string m_bytes;
};

}  // namespace eng
