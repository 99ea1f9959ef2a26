/*
 * Stores an image as one row-major byte array in which pixel (x, y) starts at (y * width + x) * 4.
 * Reads clamp to the nearest edge, while writes outside the image are dropped. SetPixels raises
 * the version itself but SetPixel does not, so single writes need Apply afterwards.
 */
#include "engine/ui/UITexture.h"

#include <algorithm>
#include <cstring>

namespace eng {

UITexture::UITexture(int width, int height, std::string name)
    : m_width(std::max(1, width)), m_height(std::max(1, height)), m_name(std::move(name)),
      m_pixels(static_cast<size_t>(m_width) * m_height * 4, 255) {}

std::shared_ptr<UITexture> UITexture::Solid(Color32 color, int size) {
    auto t = std::make_shared<UITexture>(size, size, "Solid");
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, color);
    return t;
}

Color32 UITexture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void UITexture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void UITexture::SetPixels(const uint8_t* rgba) {
    // The length comes from this texture, so rgba must hold at least width * height * 4 bytes.
    std::memcpy(m_pixels.data(), rgba, m_pixels.size());
    ++m_version;
}

}  // namespace eng
