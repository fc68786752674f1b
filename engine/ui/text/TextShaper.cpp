/*
 * Converts UTF-8 text into glyphs positioned in em units, using HarfBuzz. ShapeInto splits the
 * text at newlines, and ShapeParagraph splits each paragraph into runs of one font and script,
 * shapes them and appends their glyphs to the output. A glyph's cluster is a byte offset into the
 * whole text; the character found there decides the space and break flags that line breaking
 * reads. Shape puts a cache in front of ShapeInto. The buffer, character list and cache are static
 * and have no lock, so calls must not overlap between threads.
 */
#include "engine/ui/text/TextShaper.h"

#include <hb.h>

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"

#include "engine/ui/text/Font.h"

namespace lapline::ui {
namespace {

// Decodes one UTF-8 character at `i` and moves past it. Malformed bytes decode as U+FFFD.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    // Needs i < s.size(). Each path moves i by at least one byte, so decoding loops end.
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The six payload bits of the byte k places on, or -1 if the text ends there or it is not a
    // continuation byte.
    auto cont = [&](std::size_t k) -> int {
        if (i + k >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int n = 0;
    char32_t cp = 0;
    // The lead byte gives the number of continuation bytes and the top bits. For C3 A9, n is 1 and
    // cp starts as 3, then (3 << 6) | 0x29 gives U+00E9.
    if ((b0 & 0xE0) == 0xC0) { n = 1; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { n = 2; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { n = 3; cp = b0 & 0x07; }
    else { ++i; return 0xFFFD; }
    for (int k = 1; k <= n; ++k) {
        const int c = cont(static_cast<std::size_t>(k));
        // Skips only the bytes before the bad one, which is then decoded afresh: E2 41 gives
        // U+FFFD and then 'A'.
        if (c < 0) { i += static_cast<std::size_t>(k); return 0xFFFD; }
        cp = (cp << 6) | static_cast<char32_t>(c);
    }
    i += static_cast<std::size_t>(n) + 1;
    return cp;
}

// U+2007 is left out because it is a non-breaking space; U+200B is included so that it offers a
// break without visible width.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200B && c != 0x2007); }
// These stay visible at the end of the line and count in its width, unlike spaces.
bool BreaksAfter(char32_t c) { return c == '-' || c == 0x2010 || c == 0x2013 || c == '/'; }

// A character no face of the chain has is drawn as the missing-glyph box; say so once.
void ReportMissing(const Font& font, char32_t cp) {
    // The font id fills the upper 32 bits and the character the lower, so each pair is reported
    // once per run of the program.
    static std::unordered_set<std::uint64_t> reported;
    if (!reported.insert((static_cast<std::uint64_t>(font.id()) << 32) | cp).second) return;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    Log::Warning("Font \"" + font.name() + "\" and its fallbacks have no glyph for " + code);
}

struct CharInfo {
    std::uint32_t offset;
    char32_t cp;
};

// Shapes one paragraph (no line breaks inside) of `text`, from byte `begin` to `end`, into `out`.
void ShapeParagraph(std::string_view text, std::size_t begin, std::size_t end, const Font& font,
                    hb_buffer_t* buf, std::vector<CharInfo>& chars, ShapedText& out) {
    chars.clear();
    for (std::size_t i = begin; i < end;) {
        const auto at = static_cast<std::uint32_t>(i);
        chars.push_back({at, NextCodepoint(text, i)});
    }
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    // Runs of one font and one script. Spaces, punctuation and marks take their neighbour's font
    // and script, so a fallback glyph does not split a word's shaping more than it must.
    std::size_t runStart = 0;
    // Each pass finds one run, from runStart up to k. Its first character always joins it, so
    // every pass moves forward.
    while (runStart < chars.size()) {
        const Font* runFont = nullptr;
        hb_script_t runScript = HB_SCRIPT_COMMON;
        std::size_t k = runStart;
        for (; k < chars.size(); ++k) {
            const char32_t cp = chars[k].cp;
            const hb_unicode_general_category_t cat = hb_unicode_general_category(uf, cp);
            const bool neutral = IsSpace(cp) || cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
                                 cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
                                 cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
            // A space or mark stays in the run's font if that font has it; otherwise, or at the
            // start of a run, the fallback chain chooses.
            const Font* f = neutral && runFont && runFont->GlyphIndex(cp) != 0 ? runFont : &font.FontFor(cp);
            if (!neutral && f->GlyphIndex(cp) == 0 && cat != HB_UNICODE_GENERAL_CATEGORY_CONTROL &&
                cat != HB_UNICODE_GENERAL_CATEGORY_FORMAT) {
                ReportMissing(font, cp);
            }
            hb_script_t sc = hb_unicode_script(uf, cp);
            // Characters without a script of their own take the run's script, so punctuation does
            // not end a run by its script.
            if (sc == HB_SCRIPT_COMMON || sc == HB_SCRIPT_INHERITED || sc == HB_SCRIPT_UNKNOWN) sc = runScript;
            if (!runFont) {
                runFont = f;
                runScript = sc;
                continue;
            }
            // A run that opens with punctuation or digits adopts the first real script it meets:
            // "(" before Greek letters is shaped as Greek, provided one font serves both.
            if (runScript == HB_SCRIPT_COMMON) runScript = sc;
            if (f != runFont || (sc != runScript && sc != HB_SCRIPT_COMMON)) break;
        }
        const std::uint32_t from = chars[runStart].offset;
        const std::uint32_t to = k < chars.size() ? chars[k].offset : static_cast<std::uint32_t>(end);
        hb_buffer_clear_contents(buf);
        // The whole text is passed with the run's offset and length. HarfBuzz can then see the
        // characters around the run, and clusters come back as offsets into the whole text.
        hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), from, static_cast<int>(to - from));
        // Runs with no script at all, such as digits alone, are shaped as Latin.
        if (runScript == HB_SCRIPT_COMMON) runScript = HB_SCRIPT_LATIN;
        hb_buffer_set_script(buf, runScript);
        hb_buffer_set_direction(buf, hb_script_get_horizontal_direction(runScript));
        hb_buffer_set_language(buf, hb_language_get_default());
        hb_shape(runFont->hbFont(), buf, nullptr, 0);

        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
        // Scaled by the run's own font, so runs from fonts with different units agree: an advance
        // of 1024 is 0.5 em at 2048 units per em.
        const float toEm = 1.f / runFont->unitsPerEm();
        for (unsigned g = 0; g < n; ++g) {
            ShapedGlyph sg;
            sg.font = runFont;
            sg.glyph = info[g].codepoint;
            sg.cluster = info[g].cluster;
            sg.advance = pos[g].x_advance * toEm;
            sg.offset = {pos[g].x_offset * toEm, pos[g].y_offset * toEm};
            // The flags follow the character at the cluster's start, so a ligature takes those of
            // its first character.
            std::size_t at = sg.cluster;
            const char32_t cp = NextCodepoint(text, at);
            if (IsSpace(cp)) sg.flags |= ShapedGlyph::kSpace | ShapedGlyph::kBreakAfter;
            else if (BreaksAfter(cp)) sg.flags |= ShapedGlyph::kBreakAfter;
            out.glyphs.push_back(sg);
        }
        runStart = k;
    }
}

struct Cache {
    // Two generations: a hit in the older one moves the entry to the newer; when the newer is
    // full the older is dropped. Labels that change every frame (counters) cannot grow it.
    std::unordered_map<std::string, std::shared_ptr<const ShapedText>> current, previous;
    // A member, so that building a key for each lookup can reuse its storage.
    std::string key;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

}  // namespace

void TextShaper::ShapeInto(std::string_view text, const Font& font, ShapedText& out) {
    out.glyphs.clear();
    // Kept between calls to avoid allocating again; ShapeParagraph clears the buffer for each run
    // and the list for each paragraph.
    static hb_buffer_t* buf = hb_buffer_create();
    static std::vector<CharInfo> chars;
    std::size_t begin = 0;
    // The <= allows a last pass at the end of the text, so empty text or a trailing newline leaves
    // through the `last` branch.
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::size_t paraEnd = end;
        // Drops the '\r' of a "\r\n" ending so that it is not shaped as a character.
        if (paraEnd > begin && text[paraEnd - 1] == '\r') --paraEnd;
        if (paraEnd > begin) ShapeParagraph(text, begin, paraEnd, font, buf, chars, out);
        if (last) break;
        // One marker per '\n', blank lines included: "a\n\nb" gives a, two markers and b.
        // ShapeParagraph never sees a newline.
        ShapedGlyph nl;
        nl.font = &font;
        nl.cluster = static_cast<std::uint32_t>(end);
        nl.flags = ShapedGlyph::kNewline;
        out.glyphs.push_back(nl);
        begin = end + 1;
    }
}

std::shared_ptr<const ShapedText> TextShaper::Shape(std::string_view text, const Font& font) {
    Cache& c = TheCache();
    const std::uint32_t id = font.id();
    // The id takes a fixed number of bytes in front of the text, so different id and text pairs
    // cannot form the same key.
    c.key.assign(reinterpret_cast<const char*>(&id), sizeof id);
    c.key.append(text);
    if (auto it = c.current.find(c.key); it != c.current.end()) return it->second;
    std::shared_ptr<const ShapedText> result;
    if (auto it = c.previous.find(c.key); it != c.previous.end()) {
        // Taken out of the older generation before the swap below, which would drop it. An entry
        // is therefore in one generation at a time.
        result = std::move(it->second);
        c.previous.erase(it);
    } else {
        auto shaped = std::make_shared<ShapedText>();
        ShapeInto(text, font, *shaped);
        result = std::move(shaped);
    }
    // The full generation becomes the older one and replaces what was there. Text still in use
    // finds its way back through the branch above.
    if (c.current.size() >= kCacheLimit) {
        c.previous = std::move(c.current);
        c.current.clear();
    }
    c.current.emplace(c.key, result);
    return result;
}

std::size_t TextShaper::cacheSize() { return TheCache().current.size() + TheCache().previous.size(); }

// Results already handed out stay valid, since their holders share ownership.
void TextShaper::ClearCache() {
    TheCache().current.clear();
    TheCache().previous.clear();
}

}  // namespace lapline::ui
