/*
 * Keeps a texture's pixels in CPU memory and mirrors them to a GL texture only when NativeHandle
 * is called. Pixel writers copy into the array and grow one dirty rectangle, while the filter and
 * wrap setters raise a sampler flag. NativeHandle then consumes both: it creates the texture or
 * uploads the rectangle, and reapplies sampler state if needed. Because the CPU copy is kept, the
 * GL texture can be built again when the context generation changes.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Gl.h"
#include "engine/render/GpuContext.h"
#include "engine/render/QualitySettings.h"

namespace eng {

// Sizes below 1 are raised to 1, so a 0x5 request gives a 1x5 texture. The pixel array is sized
// from the members, so m_width, m_height and m_format must stay declared before m_pixels.
Texture::Texture(int width, int height, TextureFormat format, bool mipmaps)
    : Object("Texture"),
      m_width(std::max(width, 1)),
      m_height(std::max(height, 1)),
      m_format(format),
      m_mipmaps(mipmaps),
      m_pixels(size_t(m_width) * m_height * BytesPerPixel(), 0) {
    if (mipmaps) m_filter = FilterMode::Trilinear;
    MarkDirty(0, 0, m_width, m_height);
}

Texture::Texture(const Image& image, bool mipmaps) : Texture(image.width, image.height, TextureFormat::RGBA32, mipmaps) {
    // Copies the smaller of the two sizes, so a short image buffer leaves the remaining pixels
    // zero.
    if (!image.Empty()) std::memcpy(m_pixels.data(), image.rgba.data(), std::min(m_pixels.size(), image.rgba.size()));
}

// The generation goes with the name because a GL name has meaning only in the context that made
// it.
Texture::~Texture() { GpuContext::Release(GpuObjectKind::Texture, m_generation, m_name); }

std::unique_ptr<Texture> Texture::LoadFromFile(const std::string& path, std::string& error, bool mipmaps) {
    Image img;
    if (!Image::LoadFile(path, img, error)) return nullptr;
    auto tex = std::make_unique<Texture>(img, mipmaps);
    tex->SetName(path);
    return tex;
}

Texture* Texture::White() {
    static Texture* white = [] {
        auto* t = new Texture(1, 1);
        const uint8_t px[4] = {255, 255, 255, 255};
        t->SetPixels(px);
        t->SetName("White");
        return t;
    }();
    return white;
}

void Texture::SetPixels(const uint8_t* data) {
    if (!data) return;
    std::memcpy(m_pixels.data(), data, m_pixels.size());
    MarkDirty(0, 0, m_width, m_height);
}

// The whole rectangle is checked before any write, so a refused call changes no pixels.
bool Texture::SetRegion(int x, int y, int w, int h, const uint8_t* data) {
    if (!data || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > m_width || y + h > m_height) return false;
    const size_t bpp = size_t(BytesPerPixel());
    // Source rows are w pixels apart, destination rows m_width apart. In a 4-wide RGBA32 texture a
    // region at (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    for (int row = 0; row < h; ++row)
        std::memcpy(m_pixels.data() + ((size_t(y) + row) * m_width + x) * bpp, data + size_t(row) * w * bpp, size_t(w) * bpp);
    MarkDirty(x, y, w, h);
    return true;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {};
    const uint8_t* p = m_pixels.data() + (size_t(y) * m_width + x) * BytesPerPixel();
    if (m_format == TextureFormat::R8) return {p[0], p[0], p[0], p[0]};
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetFilter(FilterMode f) {
    m_filter = f;
    m_samplerDirty = true;
}

void Texture::SetWrap(TextureWrapMode w) {
    m_wrap = w;
    m_samplerDirty = true;
}

void Texture::MarkDirty(int x, int y, int w, int h) {
    // An empty rectangle is replaced, not merged; otherwise the zeros left by an upload would
    // stretch every later change to the origin.
    if (m_dirtyX1 <= m_dirtyX0 || m_dirtyY1 <= m_dirtyY0) {
        m_dirtyX0 = x;
        m_dirtyY0 = y;
        m_dirtyX1 = x + w;
        m_dirtyY1 = y + h;
        return;
    }
    // Grows to the bounding box of both areas: 2x2 changes at (0, 0) and (6, 6) become one 8x8
    // upload.
    m_dirtyX0 = std::min(m_dirtyX0, x);
    m_dirtyY0 = std::min(m_dirtyY0, y);
    m_dirtyX1 = std::max(m_dirtyX1, x + w);
    m_dirtyY1 = std::max(m_dirtyY1, y + h);
}

uint32_t Texture::NativeHandle() const {
    // Dirty state is left alone here, so pending changes wait for a call made with a context.
    if (!GpuContext::IsCurrent()) return 0;
    const GLenum fmt = m_format == TextureFormat::R8 ? GL_RED : GL_RGBA;
    const GLenum internal = m_format == TextureFormat::R8 ? GL_R8 : GL_RGBA8;
    bool fresh = false;
    if (m_name == 0 || m_generation != GpuContext::Generation()) {
        GLuint n = 0;
        glGenTextures(1, &n);
        m_name = n;
        m_generation = GpuContext::Generation();
        glBindTexture(GL_TEXTURE_2D, n);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), m_width, m_height, 0, fmt, GL_UNSIGNED_BYTE, m_pixels.data());
        // The full upload already contains the pending changes, so the partial upload below is
        // skipped.
        m_dirtyX0 = m_dirtyY0 = m_dirtyX1 = m_dirtyY1 = 0;
        m_samplerDirty = true;
        fresh = true;
    } else {
        glBindTexture(GL_TEXTURE_2D, m_name);
    }
    if (m_dirtyX1 > m_dirtyX0 && m_dirtyY1 > m_dirtyY0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The source rows lie inside the full-width image, so GL must step m_width pixels between
        // them. It is set back to 0 afterwards because this is context-wide state.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, m_width);
        const uint8_t* start = m_pixels.data() + (size_t(m_dirtyY0) * m_width + m_dirtyX0) * BytesPerPixel();
        glTexSubImage2D(GL_TEXTURE_2D, 0, m_dirtyX0, m_dirtyY0, m_dirtyX1 - m_dirtyX0, m_dirtyY1 - m_dirtyY0, fmt,
                        GL_UNSIGNED_BYTE, start);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        m_dirtyX0 = m_dirtyY0 = m_dirtyX1 = m_dirtyY1 = 0;
        fresh = true;
    }
    if (fresh && m_mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    const int limit = m_mipmaps ? QualitySettings::MasterTextureLimit() : 0;
    // Packs both quality settings into one number, so a change to either reapplies the sampler
    // state without any setter being called.
    const int samplerKey = limit * 8 + int(QualitySettings::GetAnisotropicFiltering());
    if (m_samplerDirty || samplerKey != m_uploadedLimit) {
        GLint minF = m_filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        // The mipmap filters are used only with mipmaps; a texture lacking its mip levels would be
        // incomplete under them.
        if (m_mipmaps) minF = m_filter == FilterMode::Point      ? GL_NEAREST_MIPMAP_NEAREST
                              : m_filter == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                                 : GL_LINEAR_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
        GLint wrap = m_wrap == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // The texture limit drops the largest mip levels, as a low-memory device would.
        int levels = 1;
        // Counts the levels down to 1x1 so the limit cannot pass the last one: 256x64 has 9
        // levels, so the base level is at most 8.
        for (int s = std::max(m_width, m_height); s > 1; s >>= 1) ++levels;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, std::min(limit, levels - 1));
        if (GpuContext::MaxAnisotropy() > 1.0f) {
            float aniso = 1.0f;
            AnisotropicFiltering a = QualitySettings::GetAnisotropicFiltering();
            if (m_mipmaps && m_filter != FilterMode::Point && a != AnisotropicFiltering::Disable)
                aniso = std::min(a == AnisotropicFiltering::ForceEnable ? 16.0f : 4.0f, GpuContext::MaxAnisotropy());
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, aniso);
        }
        m_samplerDirty = false;
        m_uploadedLimit = samplerKey;
    }
    return m_name;
}

}  // namespace eng
