/*
 * Packs glyph bitmaps into one coverage buffer, in shelves that fill from left to right and then
 * step down. Insert returns a known key at once; for a new one it asks Place for room, lets Grow
 * enlarge the buffer up to the size limit, and then falls back on Clear. The copied rows widen the
 * dirty range, which stays pending until MarkUploaded resets it.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace eng {

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : m_width(initialSize),
      m_height(initialSize),
      m_maxSize(std::max(initialSize, maxSize)),
      m_pixels(static_cast<size_t>(initialSize) * initialSize, 0) {}

const AtlasGlyph* GlyphAtlas::Find(uint64_t key) const {
    auto it = m_glyphs.find(key);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

// A shelf is as tall as its tallest glyph so far. With a padding of 1, a glyph 10 wide placed at x
// = 1 puts the next one at x = 12. A false result may already have closed the current shelf.
bool GlyphAtlas::Place(int w, int h, int& outX, int& outY) {
    if (m_shelfX + w + PADDING > m_width) {
        m_shelfY += m_shelfHeight + PADDING;
        m_shelfX = PADDING;
        m_shelfHeight = 0;
    }
    if (m_shelfY + h + PADDING > m_height || w + 2 * PADDING > m_width) return false;
    outX = m_shelfX;
    outY = m_shelfY;
    m_shelfX += w + PADDING;
    m_shelfHeight = std::max(m_shelfHeight, h);
    return true;
}

void GlyphAtlas::Grow() {
    // Height first, then width: growing the height keeps every row, so glyph coordinates stay valid.
    if (m_height < m_width) {
        m_height *= 2;
        m_pixels.resize(static_cast<size_t>(m_width) * m_height, 0);
    } else {
        // A new width changes the row stride, so each row is copied to its new offset. A 512x512
        // atlas becomes 1024x512, then 1024x1024.
        int newWidth = m_width * 2;
        std::vector<uint8_t> grown(static_cast<size_t>(newWidth) * m_height, 0);
        for (int y = 0; y < m_height; ++y)
            std::memcpy(&grown[static_cast<size_t>(y) * newWidth],
                        &m_pixels[static_cast<size_t>(y) * m_width], m_width);
        m_pixels.swap(grown);
        m_width = newWidth;
        // The current shelf may now extend to the right.
    }
    m_sizeChanged = true;
    ++m_version;
}

const AtlasGlyph& GlyphAtlas::Insert(uint64_t key, int width, int height, const uint8_t* pixels, int pitch,
                                     int bearingX, int bearingY) {
    auto found = m_glyphs.find(key);
    if (found != m_glyphs.end()) return found->second;
    int x = 0, y = 0;
    while (!Place(width, height, x, y)) {
        if (m_width < m_maxSize || m_height < m_maxSize) {
            Grow();
        } else {
            // This erases the stored glyphs, so references returned earlier dangle from here on.
            Clear();
            if (!Place(width, height, x, y)) {
                // A single glyph larger than the whole atlas: keep its metrics, drop its pixels.
                width = height = 0;
                x = y = 0;
            }
            break;
        }
    }
    // The signed row offset also allows a negative pitch, with `pixels` pointing at the top row.
    for (int row = 0; row < height; ++row)
        std::memcpy(&m_pixels[static_cast<size_t>(y + row) * m_width + x],
                    pixels + static_cast<ptrdiff_t>(row) * pitch, width);
    if (height > 0) {
        // An empty range is replaced, not merged, or its stale bounds would widen the upload.
        if (m_dirtyMin >= m_dirtyMax) {
            m_dirtyMin = y;
            m_dirtyMax = y + height;
        } else {
            m_dirtyMin = std::min(m_dirtyMin, y);
            m_dirtyMax = std::max(m_dirtyMax, y + height);
        }
    }
    ++m_version;
    AtlasGlyph g{x, y, width, height, bearingX, bearingY};
    return m_glyphs.emplace(key, g).first->second;
}

void GlyphAtlas::Clear() {
    m_glyphs.clear();
    std::fill(m_pixels.begin(), m_pixels.end(), 0);
    m_shelfX = m_shelfY = PADDING;
    m_shelfHeight = 0;
    // The erased rows must reach the texture too, so the full height becomes dirty.
    m_dirtyMin = 0;
    m_dirtyMax = m_height;
    ++m_version;
    ++m_generation;
}

void GlyphAtlas::MarkUploaded() {
    m_dirtyMin = m_dirtyMax = 0;
    m_sizeChanged = false;
}

}  // namespace eng
