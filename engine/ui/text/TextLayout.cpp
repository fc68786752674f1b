/*
 * Turns shaped glyphs into positioned quads inside a rectangle. TextGenerator::Update compares the
 * settings, shapes the text again if needed and calls TextLayout::Build, which chooses a size,
 * breaks lines with Wrap and walks them to place glyphs from the atlas. Advances and offsets are
 * in em, so one shaped text serves every size the auto-size search tries. The y axis points up:
 * each further line has a smaller baseline y when the line step is positive.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/text/Font.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextShaper.h"

namespace lapline::ui {
namespace {

// Allowance for float rounding, in rectangle units. Breaking and the fit tests use the same value,
// so a line that Wrap accepts is not then reported as too wide.
constexpr float kFitSlack = 1e-3f;

struct Wrapped {
    float maxWidth = 0.f;
    bool cutWord = false;
};

// Breaks `glyphs` into lines at `size` (em → rect units) for a line `width` wide (no limit when
// not wrapping). Widths exclude trailing spaces.
Wrapped Wrap(const std::vector<ShapedGlyph>& glyphs, float size, float width, bool wrap,
             std::vector<TextLine>& lines) {
    lines.clear();
    Wrapped w;
    const auto n = static_cast<std::uint32_t>(glyphs.size());
    std::uint32_t start = 0;
    float x = 0.f;          // pen from the line's start
    float inkWidth = 0.f;   // pen after the last non-space glyph
    std::uint32_t breakAt = 0;  // glyph after the last break opportunity on this line (0: none)
    float xAtBreak = 0.f, inkAtBreak = 0.f;
    // Lines are half-open glyph ranges from start to end.
    auto endLine = [&](std::uint32_t end, float lineWidth) {
        lines.push_back({start, end, lineWidth, {}});
        w.maxWidth = std::max(w.maxWidth, lineWidth);
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        const ShapedGlyph& g = glyphs[i];
        if (g.flags & ShapedGlyph::kNewline) {
            // The newline glyph itself belongs to no line, and two in a row give an empty line of
            // width 0.
            endLine(i, inkWidth);
            start = i + 1;
            x = inkWidth = 0.f;
            breakAt = 0;
            continue;
        }
        const float adv = g.advance * size;
        const bool space = g.flags & ShapedGlyph::kSpace;
        // A space never starts a new line; it may hang past the edge. The test i > start keeps at
        // least one glyph on each line broken here, even when a single glyph is wider than the
        // rectangle.
        if (wrap && !space && i > start && x + adv > width + kFitSlack) {
            // Goes back to the last break and carries the begun word over. With width 100, a word
            // of 40, a space of 10 and letters of 20, the third letter would reach 110: the line
            // ends with width 40 and x becomes 90 - 50 = 40 for the two letters carried over.
            if (breakAt > start) {
                endLine(breakAt, inkAtBreak);
                start = breakAt;
                x -= xAtBreak;
                // When the word's first glyph overflows, inkWidth still ends before the space (40
                // - 50 above), hence the clamp to 0.
                inkWidth = std::max(0.f, inkWidth - xAtBreak);
            } else {
                // No break opportunity on this line, so the word is cut before glyph i.
                endLine(i, inkWidth);
                w.cutWord = true;
                start = i;
                x = inkWidth = 0.f;
            }
            breakAt = 0;
        }
        x += adv;
        if (!space) inkWidth = x;
        if (g.flags & ShapedGlyph::kBreakAfter) {
            breakAt = i + 1;
            xAtBreak = x;
            inkAtBreak = inkWidth;  // trailing spaces are not counted
        }
    }
    // The last line is added even when it is empty, so empty text still has one line for the
    // caret.
    endLine(n, inkWidth);
    return w;
}

float BlockHeight(const Font& font, float size, float lineSpacing, std::size_t lineCount) {
    // n lines have n - 1 steps between them. With ascender 0.8, descender -0.2, line height 1.2,
    // size 10 and spacing 1, three lines take 10 + 24 = 34.
    const float lines = static_cast<float>(std::max<std::size_t>(lineCount, 1) - 1);
    return (font.ascender() - font.descender()) * size + lines * font.lineHeight() * lineSpacing * size;
}

// A size that cuts a word counts as not fitting, even if the lines stay inside the rectangle.
// `lines` is overwritten on each call.
bool Fits(const ShapedText& shaped, const TextSettings& s, float size, std::vector<TextLine>& lines) {
    const Wrapped w = Wrap(shaped.glyphs, size, s.rectSize.x, s.wrap, lines);
    return !w.cutWord && w.maxWidth <= s.rectSize.x + kFitSlack &&
           BlockHeight(*s.font, size, s.lineSpacing, lines.size()) <= s.rectSize.y + kFitSlack;
}

}  // namespace

void TextLayout::Build(const ShapedText& shaped, const TextSettings& s, GlyphAtlas& atlas, TextLayoutResult& out) {
    out.quads.clear();
    out.lines.clear();
    out.size = {0.f, 0.f};
    out.caret = s.rectMin;
    out.fits = true;
    if (!s.font) return;
    const Font& font = *s.font;

    float size = std::max(s.fontSize, 0.f);
    if (s.autoSize) {
        // A minSize above maxSize collapses the range to maxSize: 40 and 20 give 20 and 20.
        const float lo0 = std::max(std::min(s.minSize, s.maxSize), 0.f);
        const float hi0 = std::max(s.maxSize, lo0);
        if (Fits(shaped, s, hi0, out.lines)) {
            size = hi0;
        } else if (!Fits(shaped, s, lo0, out.lines)) {
            // Even the smallest size overflows; it is used anyway and out.fits becomes false
            // below.
            size = lo0;
        } else {
            // Fitting is monotonic in the size, so a bisection finds the largest that fits, to a
            // hundredth of the range or a quarter unit, whichever is finer.
            float lo = lo0, hi = hi0;
            // Throughout the search lo fits and hi does not, so lo is the result. For 18 to 72 the
            // step is 0.25, reached after 8 halvings (54 / 256 = 0.21).
            const float eps = std::min(0.25f, (hi0 - lo0) * 0.01f);
            while (hi - lo > eps) {
                const float mid = 0.5f * (lo + hi);
                (Fits(shaped, s, mid, out.lines) ? lo : hi) = mid;
            }
            size = lo;
        }
    }
    out.fontSize = size;
    // Wrapped again because out.lines holds the last size tried, which need not be the chosen one.
    const Wrapped w = Wrap(shaped.glyphs, size, s.rectSize.x, s.wrap, out.lines);
    // Line metrics come from the label's font alone, so fallback glyphs do not change the spacing.
    const float lineStep = font.lineHeight() * s.lineSpacing * size;
    const float blockHeight = BlockHeight(font, size, s.lineSpacing, out.lines.size());
    out.size = {w.maxWidth, blockHeight};
    out.fits = !w.cutWord && w.maxWidth <= s.rectSize.x + kFitSlack && blockHeight <= s.rectSize.y + kFitSlack;
    out.caretHeight = (font.ascender() - font.descender()) * size;

    const float top = s.rectMin.y + s.rectSize.y;
    // With a rectangle 100 high and a block of 34, the block starts 0 below the top for Top, 33
    // for Middle and 66 for Bottom.
    float blockTop = top;
    if (s.verticalAlignment == TextVerticalAlignment::Middle) blockTop = top - (s.rectSize.y - blockHeight) * 0.5f;
    if (s.verticalAlignment == TextVerticalAlignment::Bottom) blockTop = s.rectMin.y + blockHeight;
    float baseline = blockTop - font.ascender() * size;

    out.quads.reserve(shaped.glyphs.size());
    for (TextLine& line : out.lines) {
        float x = s.rectMin.x;
        if (s.alignment == TextAlignment::Center) x += (s.rectSize.x - line.width) * 0.5f;
        if (s.alignment == TextAlignment::Right) x += s.rectSize.x - line.width;
        line.origin = {x, baseline};
        for (std::uint32_t i = line.firstGlyph; i < line.endGlyph; ++i) {
            const ShapedGlyph& g = shaped.glyphs[i];
            if (g.flags & ShapedGlyph::kNewline) continue;
            const AtlasGlyph& a = atlas.Get(*g.font, g.glyph);
            if (!a.empty) {
                const glm::vec2 pen{x + g.offset.x * size, baseline + g.offset.y * size};
                out.quads.push_back({pen + a.min * size, pen + a.max * size, a.uvMin, a.uvMax, a.page});
            }
            x += g.advance * size;
        }
        // Overwritten for each line, so the last line's end remains. Unlike line.width, x includes
        // trailing spaces, so the caret moves as they are typed.
        out.caret = {x, baseline};
        baseline -= lineStep;
    }
}

bool TextGenerator::Update(const TextSettings& settings, GlyphAtlas& atlas) {
    if (valid_ && settings == settings_) return false;
    // Compared before settings_ is overwritten. A change of size, rectangle or alignment reuses
    // the shaped glyphs and only lays them out again.
    if (!valid_ || settings.text != settings_.text || settings.font != settings_.font) {
        hasShaped_ = settings.font != nullptr;
        if (hasShaped_) TextShaper::ShapeInto(settings.text, *settings.font, shaped_);
        else shaped_.glyphs.clear();
    }
    settings_ = settings;  // the string keeps its storage
    valid_ = true;
    if (hasShaped_) {
        TextLayout::Build(shaped_, settings_, atlas, result_);
    } else {
        result_.quads.clear();
        result_.lines.clear();
        result_.fontSize = 0.f;
        result_.size = glm::vec2(0.f);
        result_.fits = true;
        result_.caret = settings.rectMin;
        result_.caretHeight = 0.f;
    }
    return true;
}

}  // namespace lapline::ui
