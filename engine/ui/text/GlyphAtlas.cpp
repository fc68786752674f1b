#include "engine/ui/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/text/Font.h"

namespace lapline::ui {
namespace {
std::uint64_t Key(const Font& font, std::uint32_t glyph) {
    return (static_cast<std::uint64_t>(font.id()) << 32) | glyph;
}
}  // namespace

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() = default;
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::Has(const Font& font, std::uint32_t glyph) const { return glyphs_.contains(Key(font, glyph)); }

const AtlasGlyph& GlyphAtlas::Get(const Font& font, std::uint32_t glyph) {
    const std::uint64_t key = Key(font, glyph);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    return glyphs_.emplace(key, Add(font, glyph)).first->second;
}

void GlyphAtlas::Prewarm(Font& font, std::u32string_view characters, int threads) {
    std::vector<std::uint32_t> glyphs;
    glyphs.reserve(characters.size());
    for (char32_t c : characters) {
        if (const std::uint32_t g = font.GlyphIndex(c); g != 0) glyphs.push_back(g);
    }
    font.PrerenderSdfs(std::move(glyphs), kPixelsPerEm, kSpread, threads);
}

std::u32string_view GlyphAtlas::CommonCharacters() {
    // Capitals, digits and the punctuation that goes with them first: the display font's labels
    // are set in capitals, and a worker reaches these before the first screen asks.
    return U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.:!?,-%+'/"
           U"abcdefghijklmnopqrstuvwxyz"
           U"\"#$&()*;<=>@[\\]^_`{|}~";
}

void GlyphAtlas::NewPage() {
    pages_.push_back(Texture::Alpha(kPageSize, kPageSize, Texture::Filter::Linear));
    shelfX_ = kGap;
    shelfY_ = kGap;
    shelfHeight_ = 0;
}

AtlasGlyph GlyphAtlas::Add(const Font& font, std::uint32_t glyph) {
    AtlasGlyph g;
    SdfBitmap bm;
    if (!font.RenderSdf(glyph, kPixelsPerEm, kSpread, bm)) return g;
    if (bm.width + 2 * kGap > kPageSize || bm.height + 2 * kGap > kPageSize) {
        Log::Warning("Font \"" + font.name() + "\": glyph " + std::to_string(glyph) + " is too large for the atlas");
        return g;
    }
    // Shelf packing: glyphs fill a row left to right; a glyph that does not fit starts a new row
    // above the tallest glyph of the row, and a row that does not fit starts a new page.
    if (pages_.empty()) NewPage();
    if (shelfX_ + bm.width + kGap > kPageSize) {
        shelfY_ += shelfHeight_ + kGap;
        shelfX_ = kGap;
        shelfHeight_ = 0;
    }
    if (shelfY_ + bm.height + kGap > kPageSize) NewPage();
    const int x = shelfX_, y = shelfY_;
    shelfX_ += bm.width + kGap;
    shelfHeight_ = std::max(shelfHeight_, bm.height);

    Texture::AlphaPixels& px = pages_.back()->EditAlpha();
    // The field's rows come top first; the page's rows are stored bottom first.
    for (int row = 0; row < bm.height; ++row) {
        const int py = y + (bm.height - 1 - row);
        std::memcpy(px.data.data() + static_cast<std::size_t>(py) * px.width + x,
                    bm.pixels.data() + static_cast<std::size_t>(row) * bm.width, bm.width);
    }
    ++version_;

    const float em = static_cast<float>(kPixelsPerEm);
    const float page = static_cast<float>(kPageSize);
    g.page = static_cast<std::uint16_t>(pages_.size() - 1);
    g.min = {bm.left / em, (bm.top - bm.height) / em};
    g.max = {(bm.left + bm.width) / em, bm.top / em};
    g.uvMin = {x / page, y / page};
    g.uvMax = {(x + bm.width) / page, (y + bm.height) / page};
    g.empty = false;
    return g;
}

}  // namespace lapline::ui
