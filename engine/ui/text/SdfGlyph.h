#pragma once
#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/ui/text/Font.h"

namespace lapline::ui {

enum class SdfGlyphResult { Drawn, Nothing, RenderFailed };

// The signed distance field of one glyph of `face` at `pixelsPerEm`, with the spread already set
// on the face's library, top row first. Nothing: the size, the glyph or its outline is unusable (or
// it has no pixels, a space); RenderFailed: FreeType's renderer refused it. The main thread's
// fonts and the worker threads' own faces draw through this, so both give the same bytes.
SdfGlyphResult DrawSdfGlyph(FT_Face face, std::uint32_t glyph, int pixelsPerEm, SdfBitmap& out);

}  // namespace lapline::ui
