#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace lapline {
class Texture;
}

namespace lapline::ui {

class Font;

// Where a glyph sits in the atlas: its quad relative to the pen in em units (the distance field's
// margin included) and the quad's corners on its page.
struct AtlasGlyph {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};
    glm::vec2 uvMin{0.f};
    glm::vec2 uvMax{0.f};
    std::uint16_t page = 0;
    bool empty = true;  // nothing to draw (a space)
};

// Signed-distance-field glyphs of every font on shared one-channel pages. A glyph is drawn by
// FreeType's SDF renderer the first time a label needs it, at one size: the field stays sharp
// when drawn larger or smaller, so one atlas serves every size. Pages are added when full; each
// page's texture counts its changes (Texture::version) so the back end uploads it again.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    // Glyphs are drawn at 48 pixels per em with 6 pixels of distance on each side of the outline:
    // outlines and shadows up to 1/8 em wide. FreeType's outline SDF renderer costs about 1.5 ms
    // a glyph here at these values and grows quickly with the spread (about 4 ms at 8 pixels), so
    // a wider range would make the first showing of a screen's text visibly slow.
    static constexpr int kPixelsPerEm = 48;
    static constexpr int kSpread = 6;
    static constexpr int kGap = 1;           // empty pixels between glyphs, so they never bleed

    // The atlas that labels share.
    static GlyphAtlas& Shared();

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph's place, drawing it into a page first if it is new.
    const AtlasGlyph& Get(const Font& font, std::uint32_t glyph);
    bool Has(const Font& font, std::uint32_t glyph) const;

    // Starts drawing the fields of these characters' glyphs in `font` (those it has) on `threads`
    // worker threads, so that Get later only copies them into a page: call it while loading,
    // before the first screen's labels ask. Placement in the pages is unchanged (it follows the
    // order of Get), and so is every byte of the fields.
    static void Prewarm(Font& font, std::u32string_view characters, int threads);
    // The printable ASCII characters, those labels use most first: a prewarm set for the first
    // screens.
    static std::u32string_view CommonCharacters();

    const std::vector<std::shared_ptr<Texture>>& pages() const { return pages_; }
    std::size_t glyphCount() const { return glyphs_.size(); }
    // Grows whenever a glyph is added.
    std::uint64_t version() const { return version_; }

    // The distance (in em units) between the outline and the 0 / 255 ends of the field: a shader
    // turns widths in em into field values with it.
    static constexpr float SpreadEm() { return static_cast<float>(kSpread) / kPixelsPerEm; }

private:
    AtlasGlyph Add(const Font& font, std::uint32_t glyph);
    void NewPage();
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    std::vector<std::shared_ptr<Texture>> pages_;
    // The shelf being filled on the last page.
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace lapline::ui
