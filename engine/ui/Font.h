#pragma once
// A font family (regular, bold, italic and bold-italic faces) read through FreeType. Layout metrics
// come from the outlines and need no GL; glyph bitmaps go into the shared GlyphAtlas.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/FontStyle.h"
#include "engine/ui/GlyphAtlas.h"

namespace eng {

class Font {
public:
    /// The built-in UI font: "Arial.ttf", which maps to Town Sans (Liberation Sans, metric-compatible, cut down to Latin).
    static constexpr const char* BUILTIN_NAME = "Arial.ttf";

    /// Loads (once, then cached) by name: the built-in name, a file under content/Fonts, or a path.
    /// Null, with an error in the log, when no such font can be read.
    static std::shared_ptr<Font> Load(const std::string& name);
    /// The built-in font; never null once the fonts package is installed.
    static std::shared_ptr<Font> Builtin();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return m_name; }
    uint16_t Id() const { return m_id; }

    /// Vertical metrics as fractions of the font size (multiply by the size in canvas units).
    float Ascent() const { return m_ascent; }
    float Descent() const { return m_descent; }  ///< positive, below the baseline
    float LineHeight() const { return m_lineHeight; }
    /// Horizontal advance of a character as a fraction of the font size.
    float Advance(char32_t c, FontStyle style = FontStyle::Normal);
    bool HasCharacter(char32_t c) const;

    /// Rasterises the characters at `pixelSize` into the atlas now, so that drawing them later does
    /// not change the atlas texture.
    void RequestCharactersInTexture(std::u32string_view chars, int pixelSize,
                                    FontStyle style = FontStyle::Normal);
    void RequestCharactersInTexture(std::string_view utf8, int pixelSize,
                                    FontStyle style = FontStyle::Normal);
    /// The glyph in the atlas, rasterising it when missing. Transient: do not store.
    const AtlasGlyph& GetGlyph(char32_t c, int pixelSize, FontStyle style);
    bool HasGlyphInTexture(char32_t c, int pixelSize, FontStyle style) const;

    static uint64_t GlyphKey(uint16_t fontId, char32_t c, int pixelSize, FontStyle style);

private:
    struct Face;
    Font() = default;
    Face* FaceFor(char32_t c, FontStyle style, bool& synthBold, bool& synthItalic,
                  uint32_t& glyphIndex) const;

    std::string m_name;
    uint16_t m_id = 0;
    float m_ascent = 0.9f, m_descent = 0.2f, m_lineHeight = 1.15f;
    std::unique_ptr<Face> m_faces[4];  ///< by FontStyle; absent styles are synthesised from Normal
    std::unique_ptr<Face> m_fallback;  ///< covers characters the family lacks (arrows, shapes)
    std::unordered_map<uint32_t, float> m_advances;
};

}  // namespace eng
