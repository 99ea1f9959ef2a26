#pragma once
// A 2D texture asset: CPU pixels plus a GL texture uploaded on first use. Sub-rectangle updates
// (glyph atlases) upload only the changed region.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/object/Object.h"
#include "engine/render/Image.h"

namespace eng {

enum class TextureFormat : uint8_t { RGBA32, R8 };  ///< R8: one byte per pixel (coverage masks, glyphs)
enum class FilterMode : uint8_t { Point, Bilinear, Trilinear };
enum class TextureWrapMode : uint8_t { Repeat, Clamp };

class Texture : public Object {
public:
    /// A texture of the given size, cleared to transparent black.
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = false);
    /// Takes the pixels of an image (RGBA32).
    explicit Texture(const Image& image, bool mipmaps = true);
    ~Texture() override;

    /// Loads PNG/JPEG/BMP/TGA; null with `error` set when the file is missing or not an image.
    static std::unique_ptr<Texture> LoadFromFile(const std::string& path, std::string& error, bool mipmaps = true);
    /// A 1x1 white texture shared by every material without a texture (never destroy it).
    static Texture* White();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    TextureFormat Format() const { return m_format; }
    int BytesPerPixel() const { return m_format == TextureFormat::R8 ? 1 : 4; }
    /// Rows bottom-up, BytesPerPixel() bytes each pixel. Transient.
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }

    /// Replaces every pixel; `data` holds Width*Height*BytesPerPixel bytes, rows bottom-up.
    void SetPixels(const uint8_t* data);
    /// Replaces a rectangle (x, y from the bottom-left); `data` rows are w pixels wide. False when
    /// the rectangle does not fit inside the texture.
    bool SetRegion(int x, int y, int w, int h, const uint8_t* data);
    Color32 GetPixel(int x, int y) const;

    FilterMode Filter() const { return m_filter; }
    void SetFilter(FilterMode f);
    TextureWrapMode Wrap() const { return m_wrap; }
    void SetWrap(TextureWrapMode w);
    bool HasMipmaps() const { return m_mipmaps; }

    /// Uploads pending changes and returns the GL texture name, for code that issues its own GL calls
    /// (UI canvases). Needs a current context; 0 in headless runs.
    uint32_t NativeHandle() const;

private:
    void MarkDirty(int x, int y, int w, int h);

    int m_width = 0, m_height = 0;
    TextureFormat m_format = TextureFormat::RGBA32;
    bool m_mipmaps = false;
    FilterMode m_filter = FilterMode::Bilinear;
    TextureWrapMode m_wrap = TextureWrapMode::Repeat;
    std::vector<uint8_t> m_pixels;

    // GPU copy: the dirty rectangle still to upload, and whether sampler state changed.
    mutable uint32_t m_name = 0, m_generation = 0;
    mutable int m_dirtyX0 = 0, m_dirtyY0 = 0, m_dirtyX1 = 0, m_dirtyY1 = 0;
    mutable bool m_samplerDirty = true;
    mutable int m_uploadedLimit = -1;  ///< texture limit and anisotropy the sampler was set for
};

}  // namespace eng
