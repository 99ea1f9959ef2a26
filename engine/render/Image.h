#pragma once
// An RGBA8 picture in memory, rows bottom-up like GL framebuffers and screen coordinates.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, row 0 at the bottom

    Image() = default;
    Image(int w, int h, Color32 fill = Color32(0, 0, 0, 0));

    bool Empty() const { return width <= 0 || height <= 0; }
    /// (0, 0) is the bottom-left pixel.
    Color32 Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);

    /// Writes a PNG (rows written top-down as files expect); false with `error` set on failure.
    bool WritePng(const std::string& path, std::string& error) const;
    /// PNG bytes in memory.
    std::vector<uint8_t> EncodePng() const;
    /// Decodes PNG, JPEG, BMP or TGA bytes; false with `error` set when they are not an image.
    static bool Decode(const uint8_t* bytes, size_t size, Image& out, std::string& error);
    static bool LoadFile(const std::string& path, Image& out, std::string& error);
};

}  // namespace eng
