#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace lapline::ui {

class Font;

// One shaped glyph. Advances and offsets are in em units (multiply by the font size), so one
// shaping serves every size of a label.
struct ShapedGlyph {
    enum : std::uint8_t {
        kSpace = 1,       // white space: a line may end after it, and its width is not counted there
        kBreakAfter = 2,  // a line may end after this glyph
        kNewline = 4,     // a forced line end (the glyph itself is not drawn)
    };
    const Font* font = nullptr;  // the font this glyph comes from (the label's or a fallback)
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;  // byte offset of its characters in the text
    float advance = 0.f;
    glm::vec2 offset{0.f};
    std::uint8_t flags = 0;
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
};

// Turns UTF-8 text into positioned glyphs with HarfBuzz: ligatures, kerning and marks, each run of
// one script shaped in that script's direction; characters the font lacks come from its fallback
// chain, run by run. Results are cached per (text, font): an unchanged label never shapes again.
class TextShaper {
public:
    static std::shared_ptr<const ShapedText> Shape(std::string_view text, const Font& font);
    // Shapes without the cache (benchmarks measure HarfBuzz itself with it).
    static void ShapeInto(std::string_view text, const Font& font, ShapedText& out);

    static std::size_t cacheSize();
    static void ClearCache();
    // Entries kept before the older half of the cache is dropped.
    static constexpr std::size_t kCacheLimit = 1024;
};

}  // namespace lapline::ui
