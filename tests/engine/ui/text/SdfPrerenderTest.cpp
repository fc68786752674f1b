#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/SdfPrerenderer.h"

namespace lapline::ui {
namespace {

std::unique_ptr<Font> OpenDisplayAgain(const char* name) {
    Font* display = FontLibrary::Get("Display");
    EXPECT_NE(display, nullptr) << "the display face is installed by scripts/setup";
    if (!display) return nullptr;
    return Font::Load(display->path(), name);
}

void WaitUntilFinished(const Font& font, std::size_t count) {
    // Bounded so a stuck worker fails the test instead of hanging it.
    for (int i = 0; i < 3000 && font.prerenderer()->finishedCount() < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(font.prerenderer()->finishedCount(), count);
}

// The text asks for glyphs out of the prewarm order, repeats some, and includes a space (no
// field) and a letter outside the set: the atlas must come out byte for byte as without workers.
TEST(SdfPrerender, AtlasFilledFromWorkersIsIdenticalToOneDrawnOnTheMainThread) {
    std::unique_ptr<Font> plain = OpenDisplayAgain("PlainDisplay");
    std::unique_ptr<Font> warmed = OpenDisplayAgain("WarmedDisplay");
    ASSERT_TRUE(plain && warmed);
    const std::u32string set = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";
    GlyphAtlas::Prewarm(*warmed, set, 3);
    std::size_t inSet = 0;
    for (char32_t c : set) inSet += warmed->GlyphIndex(c) != 0;
    WaitUntilFinished(*warmed, inSet);

    const std::u32string text = U"RACE 2 START Quit 99 ZZ";
    GlyphAtlas a, b;
    for (char32_t c : text) {
        SCOPED_TRACE(static_cast<int>(c));
        const AtlasGlyph& ga = a.Get(*plain, plain->GlyphIndex(c));
        const AtlasGlyph& gb = b.Get(*warmed, warmed->GlyphIndex(c));
        EXPECT_EQ(ga.empty, gb.empty);
        EXPECT_EQ(ga.page, gb.page);
        EXPECT_EQ(ga.min, gb.min);
        EXPECT_EQ(ga.max, gb.max);
        EXPECT_EQ(ga.uvMin, gb.uvMin);
        EXPECT_EQ(ga.uvMax, gb.uvMax);
    }
    ASSERT_EQ(a.pages().size(), b.pages().size());
    for (std::size_t p = 0; p < a.pages().size(); ++p) {
        EXPECT_TRUE(a.pages()[p]->alpha().data == b.pages()[p]->alpha().data) << "page " << p;
    }
    EXPECT_EQ(a.glyphCount(), b.glyphCount());
}

TEST(SdfPrerender, AGlyphIsHandedOutOnceThenDrawnAgainTheSame) {
    std::unique_ptr<Font> font = OpenDisplayAgain("TwiceDisplay");
    ASSERT_TRUE(font);
    const std::uint32_t g = font->GlyphIndex(U'G');
    font->PrerenderSdfs({g}, GlyphAtlas::kPixelsPerEm, GlyphAtlas::kSpread, 1);
    WaitUntilFinished(*font, 1);
    SdfBitmap first, second, otherSize;
    ASSERT_TRUE(font->RenderSdf(g, GlyphAtlas::kPixelsPerEm, GlyphAtlas::kSpread, first));
    ASSERT_TRUE(font->RenderSdf(g, GlyphAtlas::kPixelsPerEm, GlyphAtlas::kSpread, second));
    EXPECT_EQ(first.width, second.width);
    EXPECT_EQ(first.height, second.height);
    EXPECT_EQ(first.left, second.left);
    EXPECT_EQ(first.top, second.top);
    EXPECT_TRUE(first.pixels == second.pixels);
    // Other values than the workers drew at are drawn on the spot.
    ASSERT_TRUE(font->RenderSdf(g, GlyphAtlas::kPixelsPerEm / 2, GlyphAtlas::kSpread, otherSize));
    EXPECT_LT(otherSize.width, first.width);
}

TEST(SdfPrerender, AFontGoingWhileItsWorkersDrawStopsAndJoinsThem) {
    std::unique_ptr<Font> font = OpenDisplayAgain("ShortLivedDisplay");
    ASSERT_TRUE(font);
    GlyphAtlas::Prewarm(*font, GlyphAtlas::CommonCharacters(), 2);
    font.reset();  // must neither hang nor leave a thread touching the freed state
    SUCCEED();
}

}  // namespace
}  // namespace lapline::ui
