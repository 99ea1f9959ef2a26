/*
 * Lays out styled characters into lines and positioned glyphs. Populate parses the rich text,
 * optionally searches for a font size, has BuildLines split it into lines, drops lines that do not
 * fit, then aligns the rest. The two preferred-size functions run the same BuildLines, so
 * measuring and drawing break lines alike. Positions are in the rectangle's units, with y counted
 * upwards from its bottom edge.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <limits>

#include "engine/ui/RichText.h"

namespace eng {

namespace {

// Absorbs float rounding, so a text given exactly its measured width does not wrap.
constexpr float FIT_EPSILON = 1e-3f;

struct LineSpan {
    size_t begin, end;  ///< character range; end excludes a terminating line break
    float width = 0;
    int maxSize = 0;
};

// Scratch result that BuildLines resets on each call, so the size search can reuse its buffers.
// Advances and sizes share the index of the parsed characters.
struct Layout {
    std::vector<LineSpan> lines;
    std::vector<float> advances;  ///< per character, at its size
    std::vector<int> sizes;
    bool brokeWord = false;
    float widest = 0;
    float height = 0;
};

// A size from a tag is absolute, so best fit does not scale those characters.
int SizeOf(const StyledChar& sc, int baseSize) {
    return sc.size > 0 ? sc.size : baseSize;
}

// Tags can add bold or italic to the base style but not remove it.
FontStyle StyleOf(const StyledChar& sc, FontStyle base) {
    return MakeFontStyle(sc.bold || IsBold(base), sc.italic || IsItalic(base));
}

// These are the places a line may wrap; a no-break space is not among them.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

void BuildLines(Font& font, const std::vector<StyledChar>& chars, int baseSize, FontStyle baseStyle,
                bool wrap, float maxWidth, float lineSpacing, Layout& out) {
    size_t n = chars.size();
    out.lines.clear();
    out.advances.resize(n);
    out.sizes.resize(n);
    out.brokeWord = false;
    for (size_t i = 0; i < n; ++i) {
        out.sizes[i] = SizeOf(chars[i], baseSize);
        out.advances[i] = chars[i].c == U'\n'
                              ? 0.0f
                              : font.Advance(chars[i].c, StyleOf(chars[i], baseStyle)) * out.sizes[i];
    }
    auto push = [&](size_t begin, size_t end) {
        LineSpan line{begin, end};
        // Trailing spaces stay in the span but do not count towards the width, so they do not
        // shift centred or right-aligned lines.
        size_t visibleEnd = end;
        while (visibleEnd > begin && IsSpace(chars[visibleEnd - 1].c)) --visibleEnd;
        for (size_t k = begin; k < visibleEnd; ++k) line.width += out.advances[k];
        line.maxSize = 0;
        for (size_t k = begin; k < end; ++k) line.maxSize = std::max(line.maxSize, out.sizes[k]);
        // A blank line has no characters to measure, so it takes the size of its line break, or
        // the base size at the end of the text.
        if (line.maxSize == 0) line.maxSize = begin < n ? out.sizes[begin] : baseSize;
        if (line.maxSize == 0) line.maxSize = baseSize;
        out.lines.push_back(line);
    };
    size_t lineStart = 0;
    size_t breakAt = std::string::npos;  // first character after the last space run of the line
    float x = 0;
    for (size_t i = 0; i < n; ++i) {
        char32_t c = chars[i].c;
        if (c == U'\n') {
            push(lineStart, i);
            lineStart = i + 1;
            x = 0;
            breakAt = std::string::npos;
            continue;
        }
        float adv = out.advances[i];
        // Spaces may hang over the edge, and a line takes at least one character however narrow
        // the width. With advances of 10 and a width of 40, "aa bb" overflows at the last b and
        // breaks after the space, into two lines of width 20.
        if (wrap && !IsSpace(c) && i > lineStart && x + adv > maxWidth + FIT_EPSILON) {
            if (breakAt != std::string::npos && breakAt > lineStart && breakAt <= i) {
                push(lineStart, breakAt);
                lineStart = breakAt;
                x = 0;
                // The part of the word already passed moves to the new line, so its width is
                // counted again.
                for (size_t k = lineStart; k < i; ++k) x += out.advances[k];
            } else {
                push(lineStart, i);
                lineStart = i;
                x = 0;
                // The word had no space before it on this line and is cut; Fits rejects such a
                // layout when wrapping.
                out.brokeWord = true;
            }
            breakAt = std::string::npos;
        }
        x += adv;
        if (IsSpace(c)) breakAt = i + 1;
    }
    // Runs even for empty text, so there is at least one line, and "a\n" gives two.
    push(lineStart, n);

    out.widest = 0;
    out.height = 0;
    float lineHeight = font.LineHeight();
    for (size_t k = 0; k < out.lines.size(); ++k) {
        out.widest = std::max(out.widest, out.lines[k].width);
        float h = out.lines[k].maxSize * lineHeight;
        // Spacing applies between lines, not after the last: three lines of height 24 at spacing
        // 1.5 make 36 + 36 + 24 = 96.
        out.height += k + 1 < out.lines.size() ? h * lineSpacing : h;
    }
}

bool Fits(const Layout& layout, const TextGenerationSettings& s) {
    if (layout.height > s.extents.y + FIT_EPSILON) return false;
    if (s.horizontalOverflow == HorizontalWrapMode::Wrap) return !layout.brokeWord;
    return layout.widest <= s.extents.x + FIT_EPSILON;
}

}  // namespace

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& s) {
    m_glyphs.clear();
    m_lines.clear();
    m_visibleCount = 0;
    m_blockSize = {};
    m_fontSizeUsed = s.fontSize;
    if (!s.font) return false;
    Font& font = *s.font;
    std::vector<StyledChar> chars = RichText::Parse(text, s.richText);
    m_charCount = static_cast<int>(chars.size());
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;

    Layout layout;
    int size = std::max(1, s.fontSize);
    if (s.resizeTextForBestFit) {
        // The largest size in [min, max] whose layout fits; the minimum when none does.
        int lo = std::max(1, std::min(s.resizeTextMinSize, s.resizeTextMaxSize));
        // If the minimum exceeds the maximum, both ends become the maximum: 30 and 20 search only
        // size 20.
        int hi = std::max(lo, s.resizeTextMaxSize);
        int best = lo;
        // Binary search, relying on larger sizes not fitting once a smaller one fails. For 10 to
        // 40 with 18 the largest fit, it tries 25, 17, 21, 19 and 18.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            BuildLines(font, chars, mid, s.fontStyle, wrap, s.extents.x, s.lineSpacing, layout);
            if (Fits(layout, s)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
    }
    // Needed after the search too, because the last size tried may have been one that failed.
    BuildLines(font, chars, size, s.fontStyle, wrap, s.extents.x, s.lineSpacing, layout);
    m_fontSizeUsed = size;

    // Keep the lines that fit vertically when truncating.
    float lineHeight = font.LineHeight();
    std::vector<float> tops;
    float y = 0, total = 0;
    size_t kept = 0;
    for (size_t k = 0; k < layout.lines.size(); ++k) {
        float h = layout.lines[k].maxSize * lineHeight;
        // Stops at the first line that does not fit, which may be the very first, leaving no
        // glyphs.
        if (s.verticalOverflow == VerticalWrapMode::Truncate && y + h > s.extents.y + FIT_EPSILON) break;
        tops.push_back(y);
        total = y + h;
        y += h * s.lineSpacing;
        ++kept;
    }

    float hf = HorizontalFraction(s.alignment), vf = VerticalFraction(s.alignment);
    // A fraction of 1 puts the block at the top and 0 at the bottom: height 40 in 100 gives a top
    // of 100 or 40, and 70 at 0.5.
    float blockTop = total + (s.extents.y - total) * vf;
    float widest = 0;
    for (size_t k = 0; k < kept; ++k) {
        const LineSpan& span = layout.lines[k];
        float h = span.maxSize * lineHeight;
        float x = (s.extents.x - span.width) * hf;
        TextLine line;
        line.topY = blockTop - tops[k];
        line.height = h;
        line.width = span.width;
        line.startVisibleIdx = static_cast<uint32_t>(span.begin);
        // This index refers to the raw text, tags included, while startVisibleIdx counts parsed
        // characters. An empty last line points to the end of the text.
        line.startCharIdx =
            span.begin < chars.size() ? chars[span.begin].sourceIndex : static_cast<uint32_t>(text.size());
        m_lines.push_back(line);
        widest = std::max(widest, span.width);
        float asc = font.Ascent(), desc = font.Descent();
        // Leading is split evenly above and below. With size 20, line height 1.2, ascent 0.8,
        // descent 0.2 and top 100, the baseline is 100 - 2 - 16 = 82. Mixed sizes on a line share
        // it.
        float baseline = line.topY - (h - span.maxSize * (asc + desc)) * 0.5f - span.maxSize * asc;
        // Trailing spaces get glyphs, line breaks do not, so glyph positions in the list can lag
        // behind charIndex.
        for (size_t i = span.begin; i < span.end; ++i) {
            const StyledChar& sc = chars[i];
            TextGlyph g;
            g.c = sc.c;
            g.style = StyleOf(sc, s.fontStyle);
            g.size = layout.sizes[i];
            g.color =
                sc.hasColor ? Color(sc.color.r, sc.color.g, sc.color.b, sc.color.a * s.color.a) : s.color;
            g.hasColorTag = sc.hasColor;
            g.tagColor = sc.color;
            g.origin = {x, baseline};
            g.advance = layout.advances[i];
            g.charIndex = static_cast<uint32_t>(i);
            m_glyphs.push_back(g);
            x += g.advance;
        }
        m_visibleCount = static_cast<int>(span.end);
    }
    m_blockSize = {widest, total};
    return true;
}

float TextGenerator::PreferredWidth(std::string_view text, const TextGenerationSettings& s) {
    if (!s.font) return 0;
    Layout layout;
    // Without wrapping the width of 0 is ignored, and only line breaks in the text split lines.
    BuildLines(*s.font, RichText::Parse(text, s.richText), std::max(1, s.fontSize), s.fontStyle, false, 0,
               s.lineSpacing, layout);
    return layout.widest;
}

float TextGenerator::PreferredHeight(std::string_view text, const TextGenerationSettings& s) {
    if (!s.font) return 0;
    Layout layout;
    BuildLines(*s.font, RichText::Parse(text, s.richText), std::max(1, s.fontSize), s.fontStyle,
               s.horizontalOverflow == HorizontalWrapMode::Wrap, s.extents.x, s.lineSpacing, layout);
    // The full height, before any truncation; extents.y plays no part.
    return layout.height;
}

}  // namespace eng
