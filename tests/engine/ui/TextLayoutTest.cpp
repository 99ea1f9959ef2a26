// Fonts, rich text and text layout: all without GL.
#include <gtest/gtest.h>

#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextGenerator.h"

using namespace eng;

namespace {

// Settings for the built-in font in a box of w by h units; the other fields keep their defaults.
// The font is held as a raw pointer, so the settings do not keep it alive.
TextGenerationSettings Settings(float w, float h, int size = 40) {
    TextGenerationSettings s;
    s.font = Font::Builtin().get();
    s.fontSize = size;
    s.extents = {w, h};
    return s;
}

}  // namespace

TEST(FontTest, BuiltinNameMapsToLiberationSansWithArialMetrics) {
    auto font = Font::Load("Arial.ttf");
    ASSERT_NE(font, nullptr);
    // Both calls have to return the same font object, not merely two equal ones.
    EXPECT_EQ(font, Font::Builtin());
    // Liberation Sans is metric-compatible with Arial: 'A' advances 1366/2048 em, line height 1.15 em.
    EXPECT_NEAR(font->Advance(U'A'), 1366.0f / 2048.0f, 1e-4f);
    // Metrics are in em, so they are multiplied by the font size: at size 40 a line is about 46
    // units high. Later tests rely on that figure.
    EXPECT_NEAR(font->LineHeight(), 2355.0f / 2048.0f, 1e-3f);
    EXPECT_GT(font->Advance(U'W', FontStyle::Bold), font->Advance(U'i', FontStyle::Bold));
    EXPECT_EQ(Font::Load("NoSuchFont.ttf"), nullptr);
}

TEST(FontTest, GlyphsRequestedAheadAreInTheAtlasAndDoNotChangeItWhenDrawn) {
    auto font = Font::Builtin();
    const std::string glyphs = "msfpsMSFPS0123456789(). ";
    // The atlas is shared by the whole process. This check needs a size at which nothing has drawn
    // a '7' before, hence the unusual 37.
    EXPECT_FALSE(font->HasGlyphInTexture(U'7', 37, FontStyle::Normal));
    font->RequestCharactersInTexture(glyphs, 37);
    for (char c : glyphs)
        EXPECT_TRUE(font->HasGlyphInTexture(static_cast<char32_t>(c), 37, FontStyle::Normal)) << c;
    // The version stands for the atlas contents. Fetching a glyph that was requested ahead must
    // leave it unchanged; a change would mean the glyph was added only when drawn.
    uint32_t version = GlyphAtlas::Shared().Version();
    const AtlasGlyph& seven = font->GetGlyph(U'7', 37, FontStyle::Normal);
    EXPECT_EQ(GlyphAtlas::Shared().Version(), version);
    EXPECT_GT(seven.width, 5);
    EXPECT_GT(seven.height, 15);
    // Coverage was really rasterised.
    const uint8_t* px = GlyphAtlas::Shared().Pixels();
    // The atlas has one byte per pixel. Its rows are the atlas width apart, not the glyph width,
    // so the row index is multiplied by Width().
    int sum = 0;
    for (int y = 0; y < seven.height; ++y)
        for (int x = 0; x < seven.width; ++x)
            sum += px[(seven.y + y) * GlyphAtlas::Shared().Width() + seven.x + x];
    // The threshold equals ten fully covered pixels, enough to tell a drawn glyph from an empty
    // slot.
    EXPECT_GT(sum, 255 * 10);
}

TEST(GlyphAtlasTest, GrowsKeepingGlyphsThenClearsWhenFull) {
    GlyphAtlas atlas(64, 128);
    std::vector<uint8_t> bitmap(30 * 30, 200);
    // Kept as a copy, so that the original position can be compared after later inserts.
    const AtlasGlyph first = atlas.Insert(1, 30, 30, bitmap.data(), 30, 0, 0);
    uint32_t generation = atlas.Generation();
    // A 64 x 64 area holds at most four 30 x 30 bitmaps, so eight force the atlas to grow. Growing
    // must keep the generation, because glyph positions stay valid.
    for (uint64_t k = 2; k <= 8; ++k) atlas.Insert(k, 30, 30, bitmap.data(), 30, 0, 0);
    EXPECT_GT(atlas.Width() * atlas.Height(), 64 * 64);
    EXPECT_EQ(atlas.Generation(), generation);
    ASSERT_NE(atlas.Find(1), nullptr);
    EXPECT_EQ(atlas.Find(1)->x, first.x);
    // The index uses the current width. Growth may have changed the row length, so an offset
    // computed before it could point at another pixel.
    EXPECT_EQ(atlas.Pixels()[first.y * atlas.Width() + first.x], 200);
    // Even 128 x 128 holds at most sixteen of these bitmaps, so 24 more cannot join the first
    // eight. The atlas is emptied, which changes the generation, drops glyph 1 and leaves room for
    // the newest, 40.
    for (uint64_t k = 17; k <= 40; ++k) atlas.Insert(k, 30, 30, bitmap.data(), 30, 0, 0);
    EXPECT_NE(atlas.Generation(), generation);
    EXPECT_EQ(atlas.Find(1), nullptr);
    EXPECT_NE(atlas.Find(40), nullptr);
}

TEST(RichTextTest, TagsParseAndStrip) {
    struct Case {
        const char* text;
        const char* stripped;
    };
    // A tag is removed only if its name is known, its value is valid and its partner exists.
    // Otherwise it stays as ordinary text, both halves included, as with the unknown colour. Names
    // are matched without regard to case.
    const Case cases[] = {
        {"plain", "plain"},
        {"<b>bold</b> and <i>it</i>", "bold and it"},
        {"Increase in size (<color=green>+400 power</color>)", "Increase in size (+400 power)"},
        {"<color=#ff3f14><size=40>x</size></color>", "x"},
        {"<b>open only", "<b>open only"},
        {"close only</b>", "close only</b>"},
        {"<unknown>t</unknown>", "<unknown>t</unknown>"},
        {"<color=nocolour>t</color>", "<color=nocolour>t</color>"},
        {"a < b > c", "a < b > c"},
        {"<B>caps</B>", "caps"},
    };
    for (const auto& c : cases) EXPECT_EQ(RichText::Strip(c.text), c.stripped) << c.text;

    // Tags leave no entry, so only a, b, c and d remain. Styles nest: c is bold from the outer tag
    // and coloured by the inner one. By d the bold tag is closed, and only size and italic apply.
    // Hex 80 as alpha is 128 / 255.
    auto chars = RichText::Parse("a<b>b<color=#00FF0080>c</color></b><size=20><i>d</i></size>");
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_FALSE(chars[0].bold);
    EXPECT_TRUE(chars[1].bold);
    EXPECT_FALSE(chars[1].hasColor);
    EXPECT_TRUE(chars[2].bold && chars[2].hasColor);
    EXPECT_EQ(chars[2].color, Color(0, 1, 0, 128 / 255.0f));
    EXPECT_TRUE(chars[3].italic && !chars[3].bold);
    EXPECT_EQ(chars[3].size, 20);
    // Web colour names: rich-text green is #008000.
    EXPECT_EQ(*RichText::ParseColor("green"), Color(0, 128 / 255.0f, 0, 1));
    // Six hex digits give an opaque colour; C4 is 196. A value of five digits matches no accepted
    // form and yields an empty optional.
    EXPECT_EQ(*RichText::ParseColor("#C4C4C4"), Color(196 / 255.0f, 196 / 255.0f, 196 / 255.0f, 1));
    EXPECT_FALSE(RichText::ParseColor("#12345").has_value());
    // With rich text off, tags are characters.
    EXPECT_EQ(RichText::Parse("<b>x</b>", false).size(), 8u);
}

TEST(TextGeneratorTest, WrapsAtSpacesAndAlignsNineWays) {
    TextGenerator gen;
    auto s = Settings(300, 400);
    ASSERT_TRUE(gen.Populate("one two three four five six seven", s));
    // Asserted so that the loops below really have wrapped lines to look at.
    ASSERT_GT(gen.Lines().size(), 1u);
    for (const auto& line : gen.Lines()) EXPECT_LE(line.width, 300.0f + 1e-3f);
    // Every line starts at a word.
    for (size_t k = 1; k < gen.Lines().size(); ++k) {
        // The index refers to the source text. The space at a break belongs to the end of the
        // previous line, so the character before each start is a space and the start itself is
        // not. The first line is skipped, having nothing before it.
        uint32_t start = gen.Lines()[k].startCharIdx;
        EXPECT_NE(std::string("one two three four five six seven")[start], ' ');
        EXPECT_EQ(std::string("one two three four five six seven")[start - 1], ' ');
    }

    struct Case {
        TextAnchor anchor;
        float xFraction, yFraction;  // where the block sits: 0 left/bottom, 1 right/top
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 1},          {TextAnchor::UpperCenter, 0.5f, 1},
                          {TextAnchor::UpperRight, 1, 1},         {TextAnchor::MiddleLeft, 0, 0.5f},
                          {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::MiddleRight, 1, 0.5f},
                          {TextAnchor::LowerLeft, 0, 0},          {TextAnchor::LowerCenter, 0.5f, 0},
                          {TextAnchor::LowerRight, 1, 0}};
    for (const auto& c : cases) {
        s = Settings(500, 300);
        s.alignment = c.anchor;
        ASSERT_TRUE(gen.Populate("Hi", s));
        const TextLine& line = gen.Lines()[0];
        float left = gen.Glyphs()[0].origin.x;
        EXPECT_NEAR(left, (500 - line.width) * c.xFraction, 1e-3f) << static_cast<int>(c.anchor);
        float bottom = line.topY - line.height;
        EXPECT_NEAR(bottom, (300 - line.height) * c.yFraction, 1e-3f) << static_cast<int>(c.anchor);
    }
}

TEST(TextGeneratorTest, LongWordBreaksAndTruncationDropsLinesThatDoNotFit) {
    TextGenerator gen;
    auto s = Settings(100, 1000);
    // The word is wider than 100 units and has no space to break at, so it is split between
    // letters. The height of 1000 has room for 21 lines, so all 20 letters stay visible.
    gen.Populate("Supercalifragilistic", s);
    EXPECT_GT(gen.Lines().size(), 1u);
    EXPECT_EQ(gen.CharacterCountVisible(), 20);

    s = Settings(1000, 100);  // room for two lines of 46 units
    // Two lines take 92 units and a third would need 138. Dropped lines also leave the visible
    // count, while the line break between the kept ones is counted.
    gen.Populate("a\nb\nc\nd", s);
    EXPECT_EQ(gen.Lines().size(), 2u);
    EXPECT_EQ(gen.CharacterCountVisible(), 3);  // "a", "\n", "b"
    s.verticalOverflow = VerticalWrapMode::Overflow;
    gen.Populate("a\nb\nc\nd", s);
    EXPECT_EQ(gen.Lines().size(), 4u);
}

TEST(TextGeneratorTest, PreferredHeightGrowsWithWrappedLinesAndLineSpacing) {
    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    // The height is 0 on purpose: the preferred height depends on the width but not on the height
    // available.
    auto s = Settings(2000, 0);
    float oneLine = TextGenerator::PreferredHeight(text, s);
    EXPECT_NEAR(oneLine, 40 * Font::Builtin()->LineHeight(), 1e-3f);
    float previous = oneLine;
    // Each width is half the one before, so the text must wrap onto more lines each time. The last
    // width, 200, stays in force for the line spacing check.
    for (float width : {800.0f, 400.0f, 200.0f}) {
        s.extents.x = width;
        float h = TextGenerator::PreferredHeight(text, s);
        EXPECT_GT(h, previous) << width;
        previous = h;
    }
    s.lineSpacing = 2;
    EXPECT_GT(TextGenerator::PreferredHeight(text, s), previous);
    // Without wrapping the width of 200 no longer matters, so the height falls back to a single
    // line.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.lineSpacing = 1;
    EXPECT_NEAR(TextGenerator::PreferredHeight(text, s), oneLine, 1e-3f);
    // The preferred width is that of the unwrapped text, so even a box of 1 x 1 must give the same
    // result.
    EXPECT_NEAR(TextGenerator::PreferredWidth(text, s), TextGenerator::PreferredWidth(text, Settings(1, 1)),
                1e-3f);
    // Tags take no room.
    EXPECT_NEAR(TextGenerator::PreferredWidth("<b>ab</b>", s),
                TextGenerator::PreferredWidth("ab",
                                              [&] {
                                                  // The comparison text is set in bold, because the
                                                  // tag adds no width of its own but does switch to
                                                  // the advances of the bold face.
                                                  auto b = s;
                                                  b.fontStyle = FontStyle::Bold;
                                                  return b;
                                              }()),
                1e-3f);
}

TEST(TextGeneratorTest, BestFitPicksTheLargestSizeThatFits) {
    struct Case {
        const char* text;
        float w, h;
        int minSize, maxSize;
    };
    const Case cases[] = {{"FPS: 60", 305, 95, 5, 100},
                          {"Force Random Vendor ID", 800, 90, 5, 60},
                          {"Description of a widget that wraps onto several lines", 380, 200, 5, 100},
                          {"tiny", 2000, 2000, 5, 100}};
    // The search is checked from both sides: the chosen size shows the whole text, and the next
    // size up fails. If the maximum itself was chosen, there is no larger size to try.
    for (const auto& c : cases) {
        auto s = Settings(c.w, c.h);
        s.resizeTextForBestFit = true;
        s.resizeTextMinSize = c.minSize;
        s.resizeTextMaxSize = c.maxSize;
        TextGenerator gen;
        gen.Populate(c.text, s);
        int best = gen.FontSizeUsedForBestFit();
        ASSERT_GE(best, c.minSize);
        ASSERT_LE(best, c.maxSize);
        // All lines are shown at the chosen size ...
        EXPECT_EQ(gen.CharacterCountVisible(), gen.CharacterCount()) << c.text;
        // ... and one size more would not fit (no room, or a word broken).
        if (best < c.maxSize) {
            auto bigger = s;
            bigger.resizeTextForBestFit = false;
            bigger.fontSize = best + 1;
            float h = TextGenerator::PreferredHeight(c.text, bigger);
            TextGenerator g2;
            // Overflow keeps lines that would be dropped for lack of height, so word breaks can be
            // looked for in the whole text.
            bigger.verticalOverflow = VerticalWrapMode::Overflow;
            g2.Populate(c.text, bigger);
            bool brokeWord = false;
            std::string t = c.text;
            // A line that starts after neither a space nor a line break starts inside a word. Text
            // too wide for the box shows up either like this or as extra height, so no separate
            // width check is needed.
            for (size_t k = 1; k < g2.Lines().size(); ++k)
                brokeWord |=
                    t[g2.Lines()[k].startCharIdx - 1] != ' ' && t[g2.Lines()[k].startCharIdx - 1] != '\n';
            EXPECT_TRUE(h > c.h || brokeWord) << c.text << " at " << best + 1;
        }
    }
}

TEST(TextGeneratorTest, RichTextColoursAndSizesReachTheGlyphs) {
    TextGenerator gen;
    auto s = Settings(2000, 500);
    s.color = Color(0, 0, 0, 0.5f);
    gen.Populate("a<color=#ff0000>b</color><size=80>c</size>", s);
    ASSERT_EQ(gen.Glyphs().size(), 3u);
    EXPECT_EQ(gen.Glyphs()[0].color, Color(0, 0, 0, 0.5f));
    // The tag sets red, green and blue, but the base alpha of 0.5 still applies, so faded text
    // fades its coloured parts too.
    EXPECT_EQ(gen.Glyphs()[1].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(gen.Glyphs()[2].size, 80);
    // The largest size on a line sets its height: the size 80 letter makes it about 92 units,
    // although its neighbours are size 40.
    EXPECT_NEAR(gen.Lines()[0].height, 80 * Font::Builtin()->LineHeight(), 1e-3f);
}
