#pragma once
// A UI text: font, size, style, colour, 9-way alignment, wrapping, best fit, line spacing and rich
// text. Layout runs without GL (headless runs measure texts too); glyphs come from the shared atlas.
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextGenerator.h"

namespace eng {

class Text : public Graphic, public ILayoutElement {
public:
    Text();

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text);
    const std::shared_ptr<Font>& GetFont() const { return m_font; }
    /// Null keeps the current font.
    void SetFont(std::shared_ptr<Font> font);
    /// By name ("Arial.ttf" is the built-in font); an unknown name keeps the current font.
    void SetFontName(const std::string& name);
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size);
    FontStyle GetFontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle s);
    TextAnchor Alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a);
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float s);
    bool SupportRichText() const { return m_richText; }
    void SetSupportRichText(bool on);
    HorizontalWrapMode HorizontalOverflow() const { return m_horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode VerticalOverflow() const { return m_verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool ResizeTextForBestFit() const { return m_bestFit; }
    void SetResizeTextForBestFit(bool on);
    int ResizeTextMinSize() const { return m_minSize; }
    void SetResizeTextMinSize(int s);
    int ResizeTextMaxSize() const { return m_maxSize; }
    void SetResizeTextMaxSize(int s);

    /// Width of the longest line unwrapped, and height of all lines wrapped to the current width.
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    /// Height of all lines wrapped to `width` (measuring a row before it is laid out).
    float PreferredHeightForWidth(float width) const;
    /// The layout for the current rectangle (recomputed when something changed). Transient.
    const TextGenerator& CachedTextGenerator();
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    /// Rasterises the glyphs of the current text at the size it is drawn at.
    void RequestGlyphs();

    void PopulateMesh(UIMeshBuilder& mesh, const UIDrawContext& ctx) override;
    float MinWidth() const override { return 0; }
    float MinHeight() const override { return 0; }
    void Reflect(FieldVisitor& v) override;

private:
    void Dirty() {
        ++m_revision;
        UIChanges::Mark();
    }

    std::string m_text;
    std::shared_ptr<Font> m_font;
    std::string m_fontName = Font::BUILTIN_NAME;
    int m_fontSize = 14;
    FontStyle m_fontStyle = FontStyle::Normal;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    float m_lineSpacing = 1.0f;
    bool m_richText = true;
    HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_verticalOverflow = VerticalWrapMode::Truncate;
    bool m_bestFit = false;
    int m_minSize = 10;
    int m_maxSize = 40;

    uint64_t m_revision = 1;
    TextGenerator m_generator;
    uint64_t m_generatorRevision = 0;
    Vector2 m_generatorExtents{-1, -1};
    mutable uint64_t m_prefWidthRevision = 0;
    mutable float m_prefWidth = 0;
    mutable uint64_t m_prefHeightRevision = 0;
    mutable float m_prefHeightWidth = -1;
    mutable float m_prefHeight = 0;
};

}  // namespace eng
