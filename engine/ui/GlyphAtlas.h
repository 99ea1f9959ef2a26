#pragma once
// The one 8-bit coverage texture that holds every rasterised glyph of every font and size, so that
// all texts of a canvas can share one texture (and one draw call). CPU side only: the UI renderer
// uploads the dirty rows.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

/// A glyph bitmap in the atlas, in atlas pixels; bearings from the pen position, y up.
struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int bearingX = 0, bearingY = 0;
};

class GlyphAtlas {
public:
    static GlyphAtlas& Shared();

    GlyphAtlas(int initialSize = 512, int maxSize = 4096);

    /// Null when the glyph is not in the atlas. Transient: an Insert may move the atlas storage.
    const AtlasGlyph* Find(uint64_t key) const;
    /// Copies a coverage bitmap (rows top to bottom, `pitch` bytes apart) into the atlas. Grows the
    /// texture when full; when it cannot grow any more, it is cleared first (Generation() changes).
    const AtlasGlyph& Insert(uint64_t key, int width, int height, const uint8_t* pixels, int pitch,
                             int bearingX, int bearingY);
    void Clear();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const uint8_t* Pixels() const { return m_pixels.data(); }
    size_t GlyphCount() const { return m_glyphs.size(); }
    /// Changes on every change of the pixels (the renderer re-uploads).
    uint32_t Version() const { return m_version; }
    /// Changes when existing glyphs were dropped (a clear, or a rebuild when full).
    uint32_t Generation() const { return m_generation; }
    /// Rows [DirtyMinRow, DirtyMaxRow) changed since the last MarkUploaded (empty when min >= max).
    int DirtyMinRow() const { return m_dirtyMin; }
    int DirtyMaxRow() const { return m_dirtyMax; }
    /// True when the size changed since the last upload (the whole texture must be re-created).
    bool SizeChanged() const { return m_sizeChanged; }
    void MarkUploaded();

private:
    bool Place(int w, int h, int& outX, int& outY);
    void Grow();

    static constexpr int PADDING = 1;
    int m_width, m_height, m_maxSize;
    std::vector<uint8_t> m_pixels;
    std::unordered_map<uint64_t, AtlasGlyph> m_glyphs;
    int m_shelfX = PADDING, m_shelfY = PADDING, m_shelfHeight = 0;
    uint32_t m_version = 1, m_generation = 1;
    int m_dirtyMin = 0, m_dirtyMax = 0;
    bool m_sizeChanged = true;
};

}  // namespace eng
