#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextShaper.h"
#include "engine/render/Texture.h"

namespace lapline::ui {
namespace {

Font& Display() {
    Font* f = FontLibrary::Get("Display");
    EXPECT_NE(f, nullptr) << "the display face is installed by scripts/setup";
    return *f;
}

// Counts characters (not bytes) of UTF-8 text.
std::size_t CharCount(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(TextShaping, AccentedLatinAndCyrillicShapeToRealGlyphsOfTheDisplayFace) {
    struct Case { const char* name; std::string text; };
    const Case cases[] = {
        {"french", "Déjà prêt ? Ça marche, élève !"},
        {"german", "Größe übermäßig Äpfel"},
        {"spanish", "¡Año niño! ¿Qué pasó?"},
        {"portuguese", "Ação não é função"},
        {"russian", "Съешь же ещё этих мягких булок"},
        {"ukrainian letters", "Їжак ґава єнот"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapedText shaped;
        TextShaper::ShapeInto(c.text, Display(), shaped);
        // Latin and Cyrillic have no ligatures in this face: one glyph per character.
        EXPECT_EQ(shaped.glyphs.size(), CharCount(c.text));
        for (const ShapedGlyph& g : shaped.glyphs) {
            EXPECT_NE(g.glyph, 0u) << "missing glyph at byte " << g.cluster;
            EXPECT_GT(g.advance, 0.f) << "at byte " << g.cluster;
            EXPECT_EQ(g.font, &Display()) << "the display face covers these letters itself, at byte " << g.cluster;
        }
    }
}

TEST(TextShaping, PrecomposedAndCombiningAccentsBothGiveTheAccentedLetter) {
    ShapedText pre, comb;
    TextShaper::ShapeInto("\xC3\xA9", Display(), pre);   // é
    TextShaper::ShapeInto("e\xCC\x81", Display(), comb);  // e + combining acute
    ASSERT_EQ(pre.glyphs.size(), 1u);
    ASSERT_GE(comb.glyphs.size(), 1u);
    for (const ShapedGlyph& g : comb.glyphs) EXPECT_NE(g.glyph, 0u);
    // Either composed into é or drawn as e plus a mark: the advance is that of one letter.
    float adv = 0.f;
    for (const ShapedGlyph& g : comb.glyphs) adv += g.advance;
    EXPECT_NEAR(adv, pre.glyphs[0].advance, 1e-3f);
}

TEST(TextShaping, KerningMovesPairsCloserThanTheirPlainAdvances) {
    // "AV" kerns in the wide face: the pair is narrower than A plus V shaped alone.
    Font* wide = FontLibrary::Get("Wide");
    ASSERT_NE(wide, nullptr);
    ShapedText pair, a, v;
    TextShaper::ShapeInto("AV", *wide, pair);
    TextShaper::ShapeInto("A", *wide, a);
    TextShaper::ShapeInto("V", *wide, v);
    ASSERT_EQ(pair.glyphs.size(), 2u);
    EXPECT_LT(pair.glyphs[0].advance + pair.glyphs[1].advance, a.glyphs[0].advance + v.glyphs[0].advance - 0.01f);
}

TEST(TextShaping, GlyphsTheDisplayFaceLacksComeFromTheWideFace) {
    Font& display = Display();
    ASSERT_NE(display.fallback(), nullptr);
    // Stars and check marks are not in the display face; the wide face has them.
    const char32_t missing[] = {0x2605, 0x2714};
    for (char32_t cp : missing) {
        ASSERT_EQ(display.GlyphIndex(cp), 0u) << std::hex << static_cast<unsigned>(cp);
        ASSERT_NE(display.FontFor(cp).GlyphIndex(cp), 0u);
        ASSERT_NE(&display.FontFor(cp), &display);
    }
    ShapedText shaped;
    TextShaper::ShapeInto("Go \xE2\x98\x85 now \xE2\x9C\x94", display, shaped);  // Go ★ now ✔
    ASSERT_EQ(shaped.glyphs.size(), 10u);
    for (const ShapedGlyph& g : shaped.glyphs) EXPECT_NE(g.glyph, 0u) << "at byte " << g.cluster;
    EXPECT_EQ(shaped.glyphs[0].font, &display);
    EXPECT_EQ(shaped.glyphs[3].font, display.fallback());  // ★
    EXPECT_EQ(shaped.glyphs[5].font, &display);            // n
    EXPECT_EQ(shaped.glyphs[9].font, display.fallback());  // ✔
}

TEST(TextShaping, ACharacterNoFaceHasIsReportedOnce) {
    LogCapture log;
    ShapedText shaped;
    // A Linear B syllable: in neither the display face nor the wide one.
    TextShaper::ShapeInto("a\xF0\x90\x80\x80" "b\xF0\x90\x80\x80", Display(), shaped);
    EXPECT_EQ(shaped.glyphs.size(), 4u);
    EXPECT_EQ(log.CountOf("Font \"Display\" and its fallbacks have no glyph for U+10000"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(TextShaping, LineBreaksAndMalformedBytesNeverReachHarfBuzzAsGlyphs) {
    ShapedText shaped;
    TextShaper::ShapeInto("ab\r\ncd\n", Display(), shaped);
    // a b ⏎ c d ⏎
    ASSERT_EQ(shaped.glyphs.size(), 6u);
    EXPECT_TRUE(shaped.glyphs[2].flags & ShapedGlyph::kNewline);
    EXPECT_TRUE(shaped.glyphs[5].flags & ShapedGlyph::kNewline);
    TextShaper::ShapeInto(std::string("a\xC3", 2), Display(), shaped);  // cut in the middle of a character
    EXPECT_EQ(shaped.glyphs.size(), 2u);
}

TEST(TextShaping, TheCacheGivesTheSameResultForTheSameTextAndFont) {
    TextShaper::ClearCache();
    auto a = TextShaper::Shape("Hello", Display());
    auto b = TextShaper::Shape("Hello", Display());
    auto c = TextShaper::Shape("Hello", *FontLibrary::Get("Wide"));
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_EQ(TextShaper::cacheSize(), 2u);
    // Texts that change every frame (a counter) do not grow it without bound.
    for (int i = 0; i < 5000; ++i) TextShaper::Shape(std::to_string(i), Display());
    EXPECT_LE(TextShaper::cacheSize(), 2 * TextShaper::kCacheLimit);
}

TEST(FontLibrary, AnUnknownNameWarnsOnceAndGivesTheDefaultFont) {
    LogCapture log;
    Font* a = FontLibrary::Get("NoSuchFace");
    Font* b = FontLibrary::Get("NoSuchFace");
    EXPECT_EQ(a, FontLibrary::Default());
    EXPECT_EQ(b, a);
    EXPECT_EQ(log.CountOf("Font \"NoSuchFace\" is not available: using the default font \"Wide\""), 1);
}

TEST(FontLibrary, FilesOutsideTheFontFoldersAreRefused) {
    FontSettings s;
    s.folders = {"/usr/share/fonts/truetype"};
    s.defaultFont = "Wide";
    s.fonts = {{"Wide", "dejavu/DejaVuSans.ttf", ""}, {"Escape", "../../../../etc/passwd", ""},
               {"Gone", "nothere/Missing.ttf", ""}};
    FontLibrary::Configure(s);
    LogCapture log;
    EXPECT_EQ(FontLibrary::Get("Escape"), FontLibrary::Default());
    EXPECT_TRUE(log.Contains("refusing file \"../../../../etc/passwd\""));
    EXPECT_EQ(FontLibrary::Get("Gone"), FontLibrary::Default());
    EXPECT_TRUE(log.Contains("nothere/Missing.ttf is in none of the font folders"));
    FontLibrary::Reload();
}

TEST(GlyphAtlas, GlyphsAreDistanceFieldsPackedOnSharedPages) {
    GlyphAtlas atlas;
    Font& f = Display();
    const AtlasGlyph& o = atlas.Get(f, f.GlyphIndex('O'));
    ASSERT_FALSE(o.empty);
    EXPECT_EQ(atlas.pages().size(), 1u);
    const std::uint64_t v = atlas.version();
    const std::uint64_t texVersion = atlas.pages()[0]->version();
    // Asking again draws nothing.
    atlas.Get(f, f.GlyphIndex('O'));
    EXPECT_EQ(atlas.version(), v);
    EXPECT_EQ(atlas.pages()[0]->version(), texVersion);
    // The quad holds the letter and the field's margin: wider than the letter's advance.
    EXPECT_LT(o.min.x, 0.f);
    EXPECT_LT(o.min.y, 0.f);
    EXPECT_GT(o.max.y, 0.6f);
    // The field: outside at the quad's corner, inside on the ring of the O (left stroke at mid height).
    const Texture::AlphaPixels& px = atlas.pages()[0]->alpha();
    auto at = [&](float u, float vv) {
        return px.data[static_cast<std::size_t>(vv * px.height) * px.width + static_cast<std::size_t>(u * px.width)];
    };
    const glm::vec2 uvSize = o.uvMax - o.uvMin;
    EXPECT_LT(at(o.uvMin.x + 0.5f / px.width, o.uvMin.y + 0.5f / px.height), 40);
    // Scan the middle row from the left: the field rises above the edge value (128) on the stroke.
    int peak = 0;
    for (float u = o.uvMin.x; u < o.uvMin.x + uvSize.x * 0.4f; u += 1.f / px.width) {
        peak = std::max<int>(peak, at(u, o.uvMin.y + uvSize.y * 0.5f));
    }
    EXPECT_GT(peak, 140);
    // A space has no outline: nothing is drawn for it.
    EXPECT_TRUE(atlas.Get(f, f.GlyphIndex(' ')).empty);
}

TEST(GlyphAtlas, AFullPageStartsAnother) {
    GlyphAtlas atlas;
    Font& f = *FontLibrary::Get("Wide");
    // DejaVu Sans has thousands of glyphs; a few hundred fill more than one page.
    std::uint32_t glyph = 1;
    while (atlas.pages().size() < 2 && glyph < 3000) atlas.Get(f, glyph++);
    ASSERT_EQ(atlas.pages().size(), 2u);
    // Every glyph lies inside its page and none overlaps another on the same page.
    std::vector<AtlasGlyph> drawn;
    for (std::uint32_t g = 1; g < glyph; ++g) {
        const AtlasGlyph& a = atlas.Get(f, g);
        if (a.empty) continue;
        EXPECT_GE(a.uvMin.x, 0.f);
        EXPECT_GE(a.uvMin.y, 0.f);
        EXPECT_LE(a.uvMax.x, 1.f);
        EXPECT_LE(a.uvMax.y, 1.f);
        drawn.push_back(a);
    }
    ASSERT_GT(drawn.size(), 100u);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            const AtlasGlyph &a = drawn[i], &b = drawn[j];
            const bool apart = a.page != b.page || a.uvMax.x <= b.uvMin.x || b.uvMax.x <= a.uvMin.x ||
                               a.uvMax.y <= b.uvMin.y || b.uvMax.y <= a.uvMin.y;
            ASSERT_TRUE(apart) << "glyph boxes " << i << " and " << j << " overlap";
        }
    }
}

}  // namespace
}  // namespace lapline::ui
