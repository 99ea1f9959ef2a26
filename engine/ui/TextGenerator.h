#pragma once
// Lays out a string in a rectangle: rich text, wrapping, 9-way alignment, line spacing, best fit,
// truncation, and the preferred width and height of a text. Units are canvas units (a font size of
// 60 is 60 units); positions are relative to the rectangle's bottom-left corner, y up. Needs no GL.
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/object/Reflect.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
    Font* font = nullptr;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    Color color = Color::white();
    float lineSpacing = 1.0f;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Vector2 extents;  ///< the rectangle's size
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
};

/// One laid-out character (spaces included, line breaks not).
struct TextGlyph {
    char32_t c = 0;
    FontStyle style = FontStyle::Normal;
    int size = 0;  ///< font size of this character
    Color color;   ///< the settings' colour, or a colour tag's (its alpha times the settings')
    bool hasColorTag = false;
    Color tagColor;  ///< the colour tag's own value
    Vector2 origin;  ///< pen position on the baseline
    float advance = 0;
    uint32_t charIndex = 0;  ///< index among the visible characters (tags excluded)
};

struct TextLine {
    uint32_t startCharIdx = 0;     ///< byte offset in the source text of the line's first character
    uint32_t startVisibleIdx = 0;  ///< index of that character among the visible characters
    float topY = 0;                ///< top of the line, relative to the rectangle's bottom
    float height = 0;
    float width = 0;  ///< without trailing spaces
};

class TextGenerator {
public:
    /// Lays out `text`; false (and nothing laid out) without a font.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);

    /// Transient: valid until the next Populate.
    const std::vector<TextGlyph>& Glyphs() const { return m_glyphs; }
    const std::vector<TextLine>& Lines() const { return m_lines; }
    /// The font size used: the best fit when it is on, else the settings' size.
    int FontSizeUsedForBestFit() const { return m_fontSizeUsed; }
    /// Visible characters that were laid out (fewer than the text's when lines were truncated).
    int CharacterCountVisible() const { return m_visibleCount; }
    int CharacterCount() const { return m_charCount; }
    /// Size of the laid-out block (widest line, total height of the kept lines).
    Vector2 BlockSize() const { return m_blockSize; }

    /// Width of the longest line with no wrapping.
    static float PreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    /// Height of all lines when wrapped (if the settings wrap) to settings.extents.x, never truncated.
    static float PreferredHeight(std::string_view text, const TextGenerationSettings& settings);

private:
    std::vector<TextGlyph> m_glyphs;
    std::vector<TextLine> m_lines;
    int m_fontSizeUsed = 0;
    int m_visibleCount = 0;
    int m_charCount = 0;
    Vector2 m_blockSize;
};

}  // namespace eng

ZD_ENUM(eng::HorizontalWrapMode, Wrap, Overflow)
ZD_ENUM(eng::VerticalWrapMode, Truncate, Overflow)
