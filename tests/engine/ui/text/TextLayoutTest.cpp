/*
 * Checks how shaped text is broken into lines, sized, aligned and turned into quads inside a
 * rectangle. The tests share a fixture holding a font, a settings object and one result. A test
 * edits the settings, then lays out a string, which is shaped first and then built against the
 * shared glyph atlas. Expected numbers come from measuring text through the same code or from the
 * font's own metrics, so they do not depend on hard-coded glyph widths. The generator test drives
 * its own object instead and looks at when it rebuilds.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/TextShaper.h"

namespace lapline::ui {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // The rectangle is centred on the origin, spanning x from -200 to 200 and y from -100 to 100,
    // and the alignment tests rely on these edges.
    void SetUp() override {
        font_ = FontLibrary::Get("Display");
        ASSERT_NE(font_, nullptr);
        s_.font = font_;
        s_.fontSize = 40.f;
        s_.rectMin = {-200.f, -100.f};
        s_.rectSize = {400.f, 200.f};
    }
    // The returned reference is to out_, so another call overwrites what an earlier reference
    // shows. Copy a value out before laying out again if it is still needed.
    const TextLayoutResult& Lay(const std::string& text) {
        s_.text = text;
        TextLayout::Build(*TextShaper::Shape(text, *font_), s_, GlyphAtlas::Shared(), out_);
        return out_;
    }
    // Measures one unwrapped line at exactly `size`. It works on a copy of the settings and a
    // local result, so calling it disturbs neither s_ nor a reference obtained from Lay.
    float Width(const std::string& text, float size) {
        TextSettings one = s_;
        one.wrap = false;
        one.autoSize = false;
        one.fontSize = size;
        one.text = text;
        TextLayoutResult r;
        TextLayout::Build(*TextShaper::Shape(text, *font_), one, GlyphAtlas::Shared(), r);
        return r.size.x;
    }
    Font* font_ = nullptr;
    TextSettings s_;
    TextLayoutResult out_;
};

TEST_F(TextLayoutTest, WrapsAtWordBoundariesAndKeepsWordsWhole) {
    // The extra unit keeps rounding from pushing "beta" onto the next line.
    s_.rectSize.x = Width("alpha beta", 40.f) + 1.f;
    const TextLayoutResult& r = Lay("alpha beta alpha beta");
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_TRUE(r.fits);
    const ShapedText& shaped = *TextShaper::Shape("alpha beta alpha beta", *font_);
    // The second line starts at the second "alpha" (byte 11): the space before it stays on the first line.
    EXPECT_EQ(shaped.glyphs[r.lines[1].firstGlyph].cluster, 11u);
    // Trailing spaces do not count in a line's width.
    EXPECT_NEAR(r.lines[0].width, Width("alpha beta", 40.f), 1e-3f);
    for (const TextLine& line : r.lines) EXPECT_LE(line.width, s_.rectSize.x);
    // Lines go down by the font's line height.
    EXPECT_NEAR(r.lines[0].origin.y - r.lines[1].origin.y, font_->lineHeight() * 40.f, 1e-3f);
}

TEST_F(TextLayoutTest, AWordLongerThanTheLineIsCutAndReportedAsNotFitting) {
    s_.rectSize.x = Width("abc", 40.f) + 1.f;
    const TextLayoutResult& r = Lay("abcdefghij");
    EXPECT_GE(r.lines.size(), 3u);
    EXPECT_FALSE(r.fits);
    for (const TextLine& line : r.lines) EXPECT_LE(line.width, s_.rectSize.x + 1e-3f);
}

TEST_F(TextLayoutTest, WithoutWrappingOnlyLineBreaksStartLines) {
    s_.wrap = false;
    s_.rectSize.x = 50.f;
    const TextLayoutResult& r = Lay("a long line of text\nsecond");
    EXPECT_EQ(r.lines.size(), 2u);
    EXPECT_FALSE(r.fits);  // wider than the rectangle
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesAndTheBlockInTheRectangle) {
    struct Case {
        TextAlignment h;
        TextVerticalAlignment v;
    };
    const float w = Width("Hi", 40.f);
    // The descender is negative below the baseline, so it is negated to give a positive depth.
    const float ascent = font_->ascender() * 40.f, descent = -font_->descender() * 40.f;
    const Case cases[] = {
        {TextAlignment::Left, TextVerticalAlignment::Top},
        {TextAlignment::Center, TextVerticalAlignment::Middle},
        {TextAlignment::Right, TextVerticalAlignment::Bottom},
    };
    for (const Case& c : cases) {
        s_.alignment = c.h;
        s_.verticalAlignment = c.v;
        const TextLayoutResult& r = Lay("Hi");
        ASSERT_EQ(r.lines.size(), 1u);
        const TextLine& line = r.lines[0];
        const float expectX = c.h == TextAlignment::Left ? -200.f : c.h == TextAlignment::Center ? -w / 2 : 200.f - w;
        const float blockH = ascent + descent;
        // Y grows upwards: the block's top is 100 for Top, half its height above zero for Middle,
        // and its height above -100 for Bottom. The baseline then lies one ascent lower.
        const float top = c.v == TextVerticalAlignment::Top ? 100.f
                          : c.v == TextVerticalAlignment::Middle ? blockH / 2 : -100.f + blockH;
        EXPECT_NEAR(line.origin.x, expectX, 1e-3f);
        EXPECT_NEAR(line.origin.y, top - ascent, 1e-3f);
        // Glyph quads sit around the line: the H's quad starts within the field's margin of the pen.
        ASSERT_EQ(r.quads.size(), 2u);
        EXPECT_NEAR(r.quads[0].min.x, expectX, GlyphAtlas::SpreadEm() * 40.f + 4.f);
        EXPECT_NEAR(r.caret.x, expectX + w, 1e-3f);
    }
}

TEST_F(TextLayoutTest, AutoSizeTakesTheLargestSizeThatFits) {
    s_.autoSize = true;
    s_.minSize = 10.f;
    s_.maxSize = 200.f;
    s_.wrap = false;
    // A short word in a 400 × 200 box: the width decides.
    const TextLayoutResult& r = Lay("WIN");
    EXPECT_TRUE(r.fits);
    EXPECT_LT(r.fontSize, 200.f);
    const float at1 = Width("WIN", 1.f);
    // Width grows in proportion to size, so the width at size 1 gives the limit: if it were 2.5,
    // the limit would be 400 / 2.5 = 160. The smaller of the width and height limits wins.
    EXPECT_NEAR(r.fontSize, std::min(400.f / at1, 200.f / (font_->ascender() - font_->descender())), 0.5f);
    EXPECT_LE(r.size.x, 400.f + 1e-2f);

    // Text that fits at the maximum stays at the maximum.
    s_.maxSize = 20.f;
    EXPECT_FLOAT_EQ(Lay("WIN").fontSize, 20.f);

    // Text that fits at no size is drawn at the minimum, and says so.
    s_.maxSize = 200.f;
    s_.minSize = 30.f;
    const TextLayoutResult& tooLong = Lay("a sentence far too long for a box this small at any size");
    EXPECT_FLOAT_EQ(tooLong.fontSize, 30.f);
    EXPECT_FALSE(tooLong.fits);
}

TEST_F(TextLayoutTest, AutoSizeWithWrappingShrinksUntilEveryWordFitsAndTheLinesFitTheHeight) {
    s_.autoSize = true;
    s_.minSize = 8.f;
    s_.maxSize = 120.f;
    const std::string text = "Tap and hold to boost through the straights";
    const TextLayoutResult& r = Lay(text);
    EXPECT_TRUE(r.fits);
    EXPECT_GT(r.lines.size(), 1u);
    EXPECT_LE(r.size.y, 200.f + 1e-2f);
    // Copied because the next Lay call replaces the result r refers to.
    const float chosen = r.fontSize;
    // One step larger does not fit.
    s_.autoSize = false;
    s_.fontSize = chosen + 1.f;
    EXPECT_FALSE(Lay(text).fits);
}

TEST_F(TextLayoutTest, TheGeneratorBuildsOnlyWhenSomethingChanged) {
    TextGenerator gen;
    s_.text = "Level 12";
    EXPECT_TRUE(gen.Update(s_, GlyphAtlas::Shared()));
    const auto quads = gen.result().quads.size();
    // Eight characters, but the space draws no quad.
    EXPECT_EQ(quads, 7u);
    EXPECT_FALSE(gen.Update(s_, GlyphAtlas::Shared()));
    s_.alignment = TextAlignment::Right;
    EXPECT_TRUE(gen.Update(s_, GlyphAtlas::Shared()));
    // Same length and quad count, so only the changed digit can trigger this rebuild.
    s_.text = "Level 13";
    EXPECT_TRUE(gen.Update(s_, GlyphAtlas::Shared()));
    EXPECT_EQ(gen.result().quads.size(), quads);
}

TEST_F(TextLayoutTest, EmptyTextHasACaretAtTheAlignedStart) {
    s_.alignment = TextAlignment::Center;
    const TextLayoutResult& r = Lay("");
    EXPECT_TRUE(r.quads.empty());
    ASSERT_EQ(r.lines.size(), 1u);
    // Zero is the rectangle's centre: -200 + 400 / 2.
    EXPECT_NEAR(r.caret.x, 0.f, 1e-3f);
    EXPECT_GT(r.caretHeight, 0.f);
}

}  // namespace
}  // namespace lapline::ui
