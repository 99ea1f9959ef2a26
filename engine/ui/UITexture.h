#pragma once
// An RGBA8 image that UI sprites sample. The UI renderer uploads it (again when its version changes);
// headless runs never do.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace eng {

class UITexture {
public:
    UITexture(int width, int height, std::string name = {});
    /// A texture of one colour (the white texture behind untextured images).
    static std::shared_ptr<UITexture> Solid(Color32 color, int size = 4);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::string& Name() const { return m_name; }
    /// Rows bottom to top, 4 bytes per pixel.
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    /// Copies `width` x `height` RGBA pixels (bottom row first); marks the texture changed.
    void SetPixels(const uint8_t* rgba);
    /// Call after SetPixel so the renderer re-uploads.
    void Apply() { ++m_version; }
    uint32_t Version() const { return m_version; }
    bool Bilinear() const { return m_bilinear; }
    void SetBilinear(bool on) { m_bilinear = on; ++m_version; }

private:
    int m_width, m_height;
    std::string m_name;
    std::vector<uint8_t> m_pixels;
    uint32_t m_version = 1;
    bool m_bilinear = true;
};

}  // namespace eng
