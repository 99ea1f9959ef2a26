/*
 * Loads font files through FreeType, measures characters as fractions of the font size, and
 * rasterises them on demand into the shared glyph atlas. Load opens the faces and fixes the
 * vertical metrics and the id; Advance and GetGlyph then both go through FaceFor, so measuring and
 * drawing agree on face and synthesised style. Measurements are cached per font without a pixel
 * size, whereas bitmaps sit in one atlas for all fonts, told apart by the id inside GlyphKey.
 * Requesting characters ahead of drawing simply runs GetGlyph on each.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SYNTHESIS_H

#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content/Resources.h"

#include "engine/base/Log.h"
#include "engine/ui/Utf8.h"

namespace eng {

namespace {

// Opened on first use and never closed here, so faces held by static caches can still be released
// at exit. A failed start stays null, which makes every Face::Open return null.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// The fonts ship with the content (Fonts/, with their licences): nothing is read from the system,
// which a browser or a phone does not have. The built-in font is Liberation Sans (metric-compatible
// with Arial); DejaVu Sans fills in the symbols it lacks.
std::string FontPath(const std::string& file) { return Resources::ContentRoot() + "/Fonts/" + file; }
constexpr const char* FALLBACK_FONTS[] = {"DejaVuSans.ttf"};

bool IsBuiltinName(const std::string& name) {
    return name == Font::BUILTIN_NAME || name == "Arial" || name == "LiberationSans" ||
           name == "LegacyRuntime.ttf";
}

void ReportError(const std::string& message) {
    Log::Error(message);
}

}  // namespace

struct Font::Face {
    FT_Face face = nullptr;
    int currentPixelSize = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
    static std::unique_ptr<Face> Open(const std::string& path) {
        if (!Library()) return nullptr;
        // FreeType's own error for a missing file is vague: look first.
        std::FILE* probe = std::fopen(path.c_str(), "rb");
        if (!probe) return nullptr;
        std::fclose(probe);
        // Owned from here on, so the early return below also releases a face that opened but is
        // not scalable.
        auto f = std::make_unique<Face>();
        if (FT_New_Face(Library(), path.c_str(), 0, &f->face) != 0 || !FT_IS_SCALABLE(f->face))
            return nullptr;
        // FaceFor looks glyphs up by code point, which needs the Unicode map active.
        FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
        return f;
    }
};

// Defined here because the header only declares Face, and unique_ptr needs the complete type to
// delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& name) {
    static std::unordered_map<std::string, std::shared_ptr<Font>> cache;
    static uint16_t nextId = 1;
    // A font that cannot be read is reported once (per content folder), not at every text that
    // asks for it again.
    static std::unordered_set<std::string> failed;
    auto cached = cache.find(name);
    if (cached != cache.end()) return cached->second;
    // The content folder is part of the key, so a name that failed is tried again once the folder
    // changes. Loaded fonts are cached by name alone.
    const std::string failedKey = Resources::ContentRoot() + '\n' + name;
    if (failed.count(failedKey)) return nullptr;

    // The constructor is private, which rules out make_shared.
    std::shared_ptr<Font> font(new Font());
    font->m_name = name;
    if (IsBuiltinName(name)) {
        std::string base = FontPath("LiberationSans-");
        font->m_faces[0] = Face::Open(base + "Regular.ttf");
        font->m_faces[1] = Face::Open(base + "Bold.ttf");
        font->m_faces[2] = Face::Open(base + "Italic.ttf");
        font->m_faces[3] = Face::Open(base + "BoldItalic.ttf");
    } else {
        // A file in the content's Fonts folder wins over the same name taken as a path. Only the
        // regular face is filled, so the other styles are synthesised.
        std::vector<std::string> candidates = {FontPath(name), name};
        for (const auto& path : candidates)
            if ((font->m_faces[0] = Face::Open(path))) break;
    }
    // Only the regular face is required: FaceFor relies on it whenever another style is absent.
    if (!font->m_faces[0]) {
        failed.insert(failedKey);
        ReportError("font '" + name + "' cannot be read (the built-in font is content/Fonts/LiberationSans-*.ttf)");
        return nullptr;
    }
    for (const char* file : FALLBACK_FONTS)
        if ((font->m_fallback = Face::Open(FontPath(file)))) break;

    FT_Face f = font->m_faces[0]->face;
    float em = static_cast<float>(f->units_per_EM);
    // OS/2 win metrics are what the metric-compatible family matches; the hhea ones are close.
    font->m_ascent = f->ascender / em;
    // FreeType gives the descender as negative below the baseline; with 2048 units per em, -434
    // becomes 0.212.
    font->m_descent = -f->descender / em;
    font->m_lineHeight = std::max(f->height / em, font->m_ascent + font->m_descent);
    // Taken only on success and starting at 1, so 0 remains the value of a font without an id.
    font->m_id = nextId++;
    cache.emplace(name, font);
    return font;
}

std::shared_ptr<Font> Font::Builtin() {
    return Load(BUILTIN_NAME);
}

// Packs the id in bits 48-63, style in 46-47, size in 32-43 and the character in the low 32. Font
// 1, bold, 16 pixels, 'A' gives 0x0001401000000041.
uint64_t Font::GlyphKey(uint16_t fontId, char32_t c, int pixelSize, FontStyle style) {
    return (static_cast<uint64_t>(fontId) << 48) |
           (static_cast<uint64_t>(static_cast<int>(style) & 3) << 46) |
           (static_cast<uint64_t>(pixelSize & 0xFFF) << 32) | static_cast<uint64_t>(c);
}

Font::Face* Font::FaceFor(char32_t c, FontStyle style, bool& synthBold, bool& synthItalic,
                          uint32_t& glyphIndex) const {
    int s = static_cast<int>(style);
    Face* face = m_faces[s].get();
    synthBold = synthItalic = false;
    if (!face) {
        face = m_faces[0].get();
        synthBold = IsBold(style);
        synthItalic = IsItalic(style);
    }
    glyphIndex = FT_Get_Char_Index(face->face, c);
    // Index 0 means the face lacks the character. If the fallback lacks it too, the family's face
    // is returned with index 0, its missing-glyph shape.
    if (glyphIndex == 0 && m_fallback) {
        uint32_t fb = FT_Get_Char_Index(m_fallback->face, c);
        if (fb != 0) {
            glyphIndex = fb;
            // The fallback is a single regular face, so styles are synthesised even where the
            // family has real ones.
            synthBold = IsBold(style);
            synthItalic = IsItalic(style);
            return m_fallback.get();
        }
    }
    return face;
}

bool Font::HasCharacter(char32_t c) const {
    bool b, i;
    uint32_t index = 0;
    FaceFor(c, FontStyle::Normal, b, i, index);
    return index != 0;
}

float Font::Advance(char32_t c, FontStyle style) {
    if (c == U'\t') return 4.0f * Advance(U' ', style);
    // Code points fit in 21 bits, leaving the style above them: bold 'A' is 0x200041.
    uint32_t key = (static_cast<uint32_t>(c) & 0x1FFFFF) | (static_cast<uint32_t>(style) << 21);
    auto it = m_advances.find(key);
    if (it != m_advances.end()) return it->second;
    bool synthBold, synthItalic;
    uint32_t index = 0;
    Face* face = FaceFor(c, style, synthBold, synthItalic, index);
    FT_Fixed adv = 0;
    FT_Get_Advance(face->face, index, FT_LOAD_NO_SCALE, &adv);
    float em = static_cast<float>(face->face->units_per_EM);
    // NO_SCALE yields font units, so dividing by the em makes the result independent of size: 1139
    // of 2048 is 0.556, or 0.596 with the allowance for synthesised bold.
    float value = adv / em + (synthBold ? 0.04f : 0.0f);
    m_advances.emplace(key, value);
    return value;
}

bool Font::HasGlyphInTexture(char32_t c, int pixelSize, FontStyle style) const {
    return GlyphAtlas::Shared().Find(GlyphKey(m_id, c, pixelSize, style)) != nullptr;
}

const AtlasGlyph& Font::GetGlyph(char32_t c, int pixelSize, FontStyle style) {
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    // The key keeps 12 bits of size, so 5000 becomes 4095 rather than wrapping onto another size's
    // key.
    pixelSize = std::max(1, std::min(pixelSize, 0xFFF));
    uint64_t key = GlyphKey(m_id, c, pixelSize, style);
    if (const AtlasGlyph* g = atlas.Find(key)) return *g;

    bool synthBold, synthItalic;
    uint32_t index = 0;
    Face* face = FaceFor(c, style, synthBold, synthItalic, index);
    FT_Face f = face->face;
    // A face is shared by all sizes, so its size is switched only when it differs. It starts at 0,
    // which the clamp excludes, so the first use always sets it.
    if (face->currentPixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
        face->currentPixelSize = pixelSize;
    }
    bool blank = c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
    // Blank and unloadable characters get an empty entry, so the next request is answered by Find.
    if (blank || FT_Load_Glyph(f, index, FT_LOAD_TARGET_LIGHT) != 0)
        return atlas.Insert(key, 0, 0, nullptr, 0, 0, 0);
    // Both effects reshape the loaded outline, so they must precede rendering.
    if (synthBold) FT_GlyphSlot_Embolden(f->glyph);
    if (synthItalic) FT_GlyphSlot_Oblique(f->glyph);
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return atlas.Insert(key, 0, 0, nullptr, 0, 0, 0);
    // The bitmap belongs to the face's glyph slot and lasts until the next load; Insert copies it.
    const FT_Bitmap& bm = f->glyph->bitmap;
    return atlas.Insert(key, static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.buffer, bm.pitch,
                        f->glyph->bitmap_left, f->glyph->bitmap_top);
}

void Font::RequestCharactersInTexture(std::u32string_view chars, int pixelSize, FontStyle style) {
    for (char32_t c : chars) GetGlyph(c, pixelSize, style);
}

void Font::RequestCharactersInTexture(std::string_view utf8, int pixelSize, FontStyle style) {
    RequestCharactersInTexture(Utf8::Decode(utf8), pixelSize, style);
}

}  // namespace eng
