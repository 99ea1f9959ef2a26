/*
 * Holds a text's settings, caches its layout and measurements, and turns the laid-out glyphs into
 * quads. Setters that change something call Dirty, which raises m_revision; each cache remembers
 * the revision it was built from and rebuilds when that differs. The layout also depends on the
 * rectangle's size, and the preferred height on a width, so those are compared too. Colour stays
 * out of this scheme because PopulateMesh reads it afresh.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {

Text::Text() : m_font(Font::Builtin()) {}

void Text::SetText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    Dirty();
}

void Text::SetFont(std::shared_ptr<Font> font) {
    // Ignoring null here is what lets SetFontName pass on a failed load and keep the current font.
    if (!font || font == m_font) return;
    m_font = std::move(font);
    // Kept in step because Reflect stores the name, not the font object.
    m_fontName = m_font->Name();
    Dirty();
}

void Text::SetFontName(const std::string& name) {
    SetFont(Font::Load(name));
}

// Each generated setter returns early on an equal value, so assigning the same setting every frame
// costs no new layout.
#define ZD_TEXT_SETTER(Name, field, Type) \
    void Text::Name(Type v) {             \
        if (field == v) return;           \
        field = v;                        \
        Dirty();                          \
    }
ZD_TEXT_SETTER(SetFontStyle, m_fontStyle, FontStyle)
ZD_TEXT_SETTER(SetAlignment, m_alignment, TextAnchor)
ZD_TEXT_SETTER(SetLineSpacing, m_lineSpacing, float)
ZD_TEXT_SETTER(SetSupportRichText, m_richText, bool)
ZD_TEXT_SETTER(SetHorizontalOverflow, m_horizontalOverflow, HorizontalWrapMode)
ZD_TEXT_SETTER(SetVerticalOverflow, m_verticalOverflow, VerticalWrapMode)
ZD_TEXT_SETTER(SetResizeTextForBestFit, m_bestFit, bool)
#undef ZD_TEXT_SETTER

void Text::SetFontSize(int s) {
    // A size of 0 is accepted here, but TextGenerator lays out with at least 1.
    s = std::max(0, std::min(s, 1000));
    if (s == m_fontSize) return;
    m_fontSize = s;
    Dirty();
}

void Text::SetResizeTextMinSize(int s) {
    if (s == m_minSize) return;
    // The minimum may exceed the maximum; TextGenerator::Populate sorts that out when it fits the
    // text.
    m_minSize = std::max(0, s);
    Dirty();
}

void Text::SetResizeTextMaxSize(int s) {
    if (s == m_maxSize) return;
    m_maxSize = std::max(0, s);
    Dirty();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    // A plain pointer that owns nothing: the settings must not outlive the font held by m_font.
    s.font = m_font.get();
    s.fontSize = m_fontSize;
    s.fontStyle = m_fontStyle;
    s.color = m_color;
    s.lineSpacing = m_lineSpacing;
    s.richText = m_richText;
    s.alignment = m_alignment;
    s.extents = extents;
    s.horizontalOverflow = m_horizontalOverflow;
    s.verticalOverflow = m_verticalOverflow;
    s.resizeTextForBestFit = m_bestFit;
    s.resizeTextMinSize = m_minSize;
    s.resizeTextMaxSize = m_maxSize;
    return s;
}

// Measures with no extents, as unwrapped lines do not depend on the rectangle. The size used is
// m_fontSize, not the one best fit would pick.
float Text::PreferredWidth() const {
    if (m_prefWidthRevision != m_revision) {
        auto s = GetGenerationSettings({});
        s.resizeTextForBestFit = false;
        m_prefWidth = TextGenerator::PreferredWidth(m_text, s);
        m_prefWidthRevision = m_revision;
    }
    return m_prefWidth;
}

float Text::PreferredHeightForWidth(float width) const {
    // One width is remembered, so asking for two widths in turn measures each time. Differences up
    // to 0.001 count as the same width.
    if (m_prefHeightRevision != m_revision || std::fabs(m_prefHeightWidth - width) > 1e-3f) {
        auto s = GetGenerationSettings({width, 0});
        s.resizeTextForBestFit = false;
        m_prefHeight = TextGenerator::PreferredHeight(m_text, s);
        m_prefHeightRevision = m_revision;
        m_prefHeightWidth = width;
    }
    return m_prefHeight;
}

float Text::PreferredHeight() const {
    RectTransform* rt = GetRectTransform();
    // Without a RectTransform the width is 0, at which wrapped text breaks between all its visible
    // characters.
    return PreferredHeightForWidth(rt ? rt->GetRect().width : 0);
}

// The returned reference is to the member generator, so its contents change when a later call
// finds a new revision or size.
const TextGenerator& Text::CachedTextGenerator() {
    RectTransform* rt = GetRectTransform();
    Vector2 extents = rt ? rt->GetRect().Size() : Vector2();
    if (m_generatorRevision != m_revision || m_generatorExtents != extents) {
        m_generator.Populate(m_text, GetGenerationSettings(extents));
        m_generatorRevision = m_revision;
        m_generatorExtents = extents;
    }
    return m_generator;
}

void Text::RequestGlyphs() {
    if (!m_font) return;
    Canvas* canvas = GetCanvas();
    float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const TextGenerator& gen = CachedTextGenerator();
    // Uses the same rounding as PopulateMesh, so equal scales ask for equal glyphs: size 14 at
    // scale 1.5 gives 21 pixels. The floor of 1 keeps tiny text from asking for size 0.
    for (const TextGlyph& g : gen.Glyphs())
        m_font->GetGlyph(g.c, std::max(1, static_cast<int>(std::lround(g.size * scale))), g.style);
}

void Text::PopulateMesh(UIMeshBuilder& mesh, const UIDrawContext& ctx) {
    if (!m_font || m_text.empty()) return;
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    const TextGenerator& gen = CachedTextGenerator();
    Rect r = rt->GetRect();
    Color tint = TintColor();
    const Matrix4x4& m = *ctx.localToWorld;
    // Axis-aligned texts snap each glyph to whole pixels so the atlas bitmaps stay crisp.
    bool axisAligned = std::fabs(m(0, 1)) < 1e-5f && std::fabs(m(1, 0)) < 1e-5f && m(0, 0) > 0 && m(1, 1) > 0;
    // Converts layout units to pixels; a missing or negative scale counts as 1.
    float scale = ctx.pixelScale > 0 ? ctx.pixelScale : 1.0f;
    const GlyphAtlas& atlas = GlyphAtlas::Shared();
    for (const TextGlyph& g : gen.Glyphs()) {
        if (g.c == U' ' || g.c == U'\t') continue;
        int px = std::max(1, static_cast<int>(std::lround(g.size * scale)));
        const AtlasGlyph& ag = m_font->GetGlyph(g.c, px, g.style);
        // Catches other characters with an empty bitmap, which the test for space and tab lets
        // through.
        if (ag.width == 0 || ag.height == 0) continue;
        // The colour is read now, not from the layout, so that animating it needs no new layout.
        Color c = g.hasColorTag ? Color(g.tagColor.r, g.tagColor.g, g.tagColor.b, g.tagColor.a * m_color.a)
                                : m_color;
        c = c * tint;
        // Alphas multiply: an opaque tag in a text of alpha 0.5, with an opaque tint and a context
        // alpha of 0.5, ends at 0.25.
        c.a *= ctx.alpha;
        Color32 c32 = ToVertexColor(c);
        // The atlas may have grown while earlier glyphs were added: read its size per glyph.
        float aw = static_cast<float>(atlas.Width()), ah = static_cast<float>(atlas.Height());
        float u0 = ag.x / aw, u1 = (ag.x + ag.width) / aw;
        float vTop = ag.y / ah, vBottom = (ag.y + ag.height) / ah;
        // Corner order is bottom left, top left, top right, bottom right, and must match q below.
        // The glyph's top has the smaller v.
        const Vector2 uvs[4] = {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}};
        // Layout origins count from the rectangle's lower left corner, so its position is added
        // here.
        Vector2 origin(r.x + g.origin.x, r.y + g.origin.y);
        if (axisAligned) {
            // The origin is transformed before rounding, and the bitmap's pixel size is then used
            // unscaled, giving one texel per pixel.
            Vector3 o = m.MultiplyPoint3x4(Vector3(origin.x, origin.y, 0));
            float ox = std::round(o.x), oy = std::round(o.y);
            float x0 = ox + ag.bearingX, yTop = oy + ag.bearingY;
            const Vector2 q[4] = {
                {x0, yTop - ag.height}, {x0, yTop}, {x0 + ag.width, yTop}, {x0 + ag.width, yTop - ag.height}};
            mesh.AddQuad(q, uvs, c32, UIVertexMode::Glyph, nullptr);
        } else {
            // Here the quad stays in local units, so pixel measures are divided by the scale: 30
            // pixels at scale 2 become 15 units.
            float x0 = origin.x + ag.bearingX / scale, yTop = origin.y + ag.bearingY / scale;
            float w = ag.width / scale, h = ag.height / scale;
            const Vector2 q[4] = {{x0, yTop - h}, {x0, yTop}, {x0 + w, yTop}, {x0 + w, yTop - h}};
            AddLocalQuad(mesh, ctx, q, uvs, c32, UIVertexMode::Glyph, nullptr);
        }
    }
}

void Text::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    v.Field("m_Text", m_text);
    v.Field("m_Font", m_fontName);
    v.Field("m_FontSize", m_fontSize);
    v.Field("m_FontStyle", m_fontStyle);
    v.Field("m_Alignment", m_alignment);
    v.Field("m_LineSpacing", m_lineSpacing);
    v.Field("m_RichText", m_richText);
    v.Field("m_HorizontalOverflow", m_horizontalOverflow);
    v.Field("m_VerticalOverflow", m_verticalOverflow);
    v.Field("m_BestFit", m_bestFit);
    v.Field("m_MinSize", m_minSize);
    v.Field("m_MaxSize", m_maxSize);
    // Loading bypasses the setters, so the font is looked up and the caches are invalidated here.
    // If the name is unknown, the previous font object stays in use.
    if (v.AssignsFields()) {
        if (auto f = Font::Load(m_fontName)) m_font = f;
        Dirty();
    }
}

}  // namespace eng
