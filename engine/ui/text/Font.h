#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;
struct hb_blob_t;

namespace lapline::ui {

class SdfPrerenderer;

// A signed distance field of one glyph, as FreeType's SDF renderer draws it: one byte a pixel,
// top row first, 128 on the outline and growing inwards by 128/spread per pixel.
struct SdfBitmap {
    int width = 0;
    int height = 0;
    int left = 0;  // pixels from the pen to the bitmap's left edge
    int top = 0;   // pixels from the baseline up to the bitmap's top edge
    std::vector<std::uint8_t> pixels;
};

// One font file: FreeType draws its glyphs, HarfBuzz shapes text with it. Metrics are in em units
// (1 = the font size). A font may name a fallback that supplies the glyphs it lacks.
class Font {
public:
    // Null, with the reason logged, when the file cannot be read as a font.
    static std::unique_ptr<Font> Load(const std::string& path, std::string name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    // Unique in the run (never reused), so caches can key on it.
    std::uint32_t id() const { return id_; }

    Font* fallback() const { return fallback_; }
    void SetFallback(Font* font) { fallback_ = font; }

    // The glyph for a character, 0 (the missing-glyph box) when the font has none.
    std::uint32_t GlyphIndex(char32_t codepoint) const;
    // This font or the first in its fallback chain that has the character; this font when none has.
    const Font& FontFor(char32_t codepoint) const;

    float ascender() const { return ascender_; }    // above the baseline, positive
    float descender() const { return descender_; }  // below the baseline, negative
    float lineHeight() const { return lineHeight_; }  // baseline to baseline
    float unitsPerEm() const { return unitsPerEm_; }

    hb_font_t* hbFont() const { return hbFont_; }

    // Draws glyph `glyph` as a distance field at `pixelsPerEm` with `spread` pixels of range on
    // each side of the outline. False for glyphs with no outline (spaces) or on failure.
    // Glyphs drawn ahead by PrerenderSdfs come from its workers, the same bytes.
    bool RenderSdf(std::uint32_t glyph, int pixelsPerEm, int spread, SdfBitmap& out) const;

    // Starts `threads` workers that draw these glyphs' fields at these values ahead of RenderSdf
    // (replacing any earlier set); they stop and are joined when the font goes.
    void PrerenderSdfs(std::vector<std::uint32_t> glyphs, int pixelsPerEm, int spread, int threads);
    const SdfPrerenderer* prerenderer() const { return prerenderer_.get(); }

private:
    Font() = default;
    std::string name_;
    std::string path_;
    std::uint32_t id_ = 0;
    Font* fallback_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    hb_blob_t* hbBlob_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
    float ascender_ = 0.8f;
    float descender_ = -0.2f;
    float lineHeight_ = 1.2f;
    float unitsPerEm_ = 1000.f;
    std::unique_ptr<SdfPrerenderer> prerenderer_;
};

}  // namespace lapline::ui
