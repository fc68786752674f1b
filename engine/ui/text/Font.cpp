/*
 * Opens one font file with both FreeType, for metrics and distance fields, and HarfBuzz, for
 * shaping, and keeps the handles together in a Font. RenderSdf first asks the workers started by
 * PrerenderSdfs for a finished bitmap and otherwise draws on the calling thread. Fonts drawn here
 * share one FreeType library, and with it one spread setting.
 */
#include "engine/ui/text/Font.h"
#include "engine/ui/text/SdfGlyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include <hb.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/ui/text/SdfPrerenderer.h"

namespace lapline::ui {
namespace {

// One FreeType library for every font on the main thread (prewarm workers open their own).
FT_Library Library() {
    // Runs once. After a failure the null is kept, so the error is logged a single time and later
    // loads return null without trying again.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Error("FreeType could not be initialised: no text can be drawn");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

// Ids start at 1, since 0 is what a Font holds before it gets one. A load that fails afterwards
// still uses up its number.
std::uint32_t NextFontId() {
    static std::uint32_t next = 1;
    return next++;
}

}  // namespace

// Each handle is stored in the Font as soon as it is opened, so an early return lets the
// destructor release whatever was acquired so far.
std::unique_ptr<Font> Font::Load(const std::string& path, std::string name) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    std::unique_ptr<Font> font(new Font());
    font->name_ = std::move(name);
    font->path_ = path;
    font->id_ = NextFontId();
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0 || !face) {
        Log::Error("Font \"" + font->name_ + "\": cannot read " + path + " as a font");
        return nullptr;
    }
    font->face_ = face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        Log::Error("Font \"" + font->name_ + "\": " + path + " has no outlines to draw distance fields from");
        return nullptr;
    }
    // HarfBuzz reads the same file with its own OpenType code, at a scale of one unit per font unit:
    // shaping then does not depend on the size, and one result serves every size of a label.
    font->hbBlob_ = hb_blob_create_from_file_or_fail(path.c_str());
    if (!font->hbBlob_) {
        Log::Error("Font \"" + font->name_ + "\": HarfBuzz cannot read " + path);
        return nullptr;
    }
    hb_face_t* hbFace = hb_face_create(font->hbBlob_, 0);
    font->hbFont_ = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    const int upem = face->units_per_EM;
    hb_font_set_scale(font->hbFont_, upem, upem);

    const float em = static_cast<float>(upem);
    font->unitsPerEm_ = em;
    font->ascender_ = face->ascender / em;
    font->descender_ = face->descender / em;
    font->lineHeight_ = face->height / em;
    // A file without a positive height gets the span from ascender to descender instead: 0.8 and
    // -0.2 give 1.0.
    if (font->lineHeight_ <= 0.f) font->lineHeight_ = font->ascender_ - font->descender_;
    return font;
}

// The prerenderer goes first so that its workers are joined before the handles are released. The
// null checks matter after a Load that stopped halfway.
Font::~Font() {
    prerenderer_.reset();
    if (hbFont_) hb_font_destroy(hbFont_);
    if (hbBlob_) hb_blob_destroy(hbBlob_);
    if (face_) FT_Done_Face(face_);
}

std::uint32_t Font::GlyphIndex(char32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(hbFont_, codepoint, &glyph)) return 0;
    return glyph;
}

const Font& Font::FontFor(char32_t codepoint) const {
    for (const Font* f = this; f; f = f->fallback_) {
        if (f->GlyphIndex(codepoint) != 0) return *f;
        if (f->fallback_ == this) break;  // a cycle in authored fallbacks
    }
    return *this;
}

bool Font::RenderSdf(std::uint32_t glyph, int pixelsPerEm, int spread, SdfBitmap& out) const {
    out = SdfBitmap{};
    if (prerenderer_ && prerenderer_->Take(glyph, pixelsPerEm, spread, out)) return true;
    FT_Library lib = Library();
    if (!lib) return false;
    static int currentSpread = -1;
    // The spread is a property of the shared library, not of a face, hence one static for all
    // fonts: calls with 8, 8 and 4 set it twice.
    if (spread != currentSpread) {
        FT_Property_Set(lib, "sdf", "spread", &spread);
        currentSpread = spread;
    }
    switch (DrawSdfGlyph(face_, glyph, pixelsPerEm, out)) {
        case SdfGlyphResult::Drawn: return true;
        case SdfGlyphResult::RenderFailed:
            Log::Warning("Font \"" + name_ + "\": glyph " + std::to_string(glyph) + " could not be drawn");
            return false;
        // A glyph without an outline is normal, so it returns false without a warning.
        case SdfGlyphResult::Nothing: break;
    }
    return false;
}

void Font::PrerenderSdfs(std::vector<std::uint32_t> glyphs, int pixelsPerEm, int spread, int threads) {
    // Ends the old workers before the new ones start; assignment alone would construct the new set
    // while the old one still existed.
    prerenderer_.reset();
    prerenderer_ = std::make_unique<SdfPrerenderer>(path_, std::move(glyphs), pixelsPerEm, spread, threads);
}

}  // namespace lapline::ui
