#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/text/TextShaper.h"

namespace lapline::ui {

class Font;
class GlyphAtlas;

// Authored as numbers: 0 left, 1 centre, 2 right.
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };
// Authored as numbers: 0 top, 1 middle, 2 bottom.
enum class TextVerticalAlignment { Top = 0, Middle = 1, Bottom = 2 };

// What a label asks of the layout. Sizes are in the rectangle's units (canvas units).
struct TextSettings {
    std::string text;
    const Font* font = nullptr;
    float fontSize = 36.f;
    glm::vec2 rectMin{0.f};
    glm::vec2 rectSize{0.f};
    TextAlignment alignment = TextAlignment::Left;
    TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Top;
    bool wrap = true;      // break lines at word boundaries to fit the rectangle's width
    bool autoSize = false;  // the largest size in [minSize, maxSize] that fits the rectangle
    float minSize = 18.f;
    float maxSize = 72.f;
    float lineSpacing = 1.f;  // times the font's own line height
    bool operator==(const TextSettings&) const = default;
};

// One glyph to draw: a quad in the rectangle's space and its corners on an atlas page.
struct GlyphQuad {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};
    glm::vec2 uvMin{0.f};
    glm::vec2 uvMax{0.f};
    std::uint16_t page = 0;
};

struct TextLine {
    std::uint32_t firstGlyph = 0;  // into the shaped glyphs
    std::uint32_t endGlyph = 0;
    float width = 0.f;             // without trailing spaces
    glm::vec2 origin{0.f};         // pen position at the line's start, on its baseline
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;
    float fontSize = 0.f;   // the size used (the auto-size's choice)
    glm::vec2 size{0.f};    // width of the widest line, height of the block of lines
    bool fits = true;       // every line fits the rectangle and no word was cut
    glm::vec2 caret{0.f};   // pen position after the last glyph (the end of the text)
    float caretHeight = 0.f;  // ascender to descender at the used size
};

// Lays shaped text out in a rectangle: greedy line breaking at word boundaries (a word longer
// than the line is cut where it must), horizontal and vertical alignment, line spacing, and the
// auto-size search. Glyphs are taken from (and drawn into) the atlas.
class TextLayout {
public:
    static void Build(const ShapedText& shaped, const TextSettings& settings, GlyphAtlas& atlas,
                      TextLayoutResult& out);
};

// A label's layout, built again only when its settings change: an unchanged label costs one
// comparison. The text is shaped again only when it or the font changed, into the generator's
// own buffers, as is the layout: a new text with no more glyphs than the label has shown before
// allocates nothing.
class TextGenerator {
public:
    // Lays `settings` out unless they equal the last ones; true when it built.
    bool Update(const TextSettings& settings, GlyphAtlas& atlas);
    const TextLayoutResult& result() const { return result_; }
    const TextSettings& settings() const { return settings_; }
    const ShapedText* shaped() const { return hasShaped_ ? &shaped_ : nullptr; }
    // Forces the next Update to build (the atlas dropped its glyphs, say).
    void Invalidate() { valid_ = false; }

private:
    TextSettings settings_;
    ShapedText shaped_;
    bool hasShaped_ = false;
    TextLayoutResult result_;
    bool valid_ = false;
};

}  // namespace lapline::ui
