/*
 * Draws signed distance fields of glyphs with FreeType, either directly through DrawSdfGlyph or
 * ahead of time on worker threads that share one queue. The constructor fills the queue and starts
 * the workers; a worker picks the next queued glyph under the mutex, draws it unlocked and stores
 * the bitmap in the glyph's slot. Take hands over a finished bitmap, waits for one being drawn, or
 * claims one not yet begun so that the caller draws it. Slot states change only under the mutex
 * and decide who draws a glyph.
 */
#include "engine/ui/text/SdfPrerenderer.h"
#include "engine/ui/text/SdfGlyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lapline::ui {
SdfGlyphResult DrawSdfGlyph(FT_Face face, std::uint32_t glyph, int pixelsPerEm, SdfBitmap& out) {
    // Cleared first, so every early return leaves an empty bitmap and not the previous glyph's.
    out = SdfBitmap{};
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelsPerEm)) != 0) return SdfGlyphResult::Nothing;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return SdfGlyphResult::Nothing;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return SdfGlyphResult::Nothing;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) != 0) return SdfGlyphResult::RenderFailed;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return SdfGlyphResult::Nothing;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // A negative pitch means the rows are stored bottom-up.
        const int row = bm.pitch >= 0 ? y : out.height - 1 - y;
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * out.width,
                    bm.buffer + static_cast<std::ptrdiff_t>(row) * std::abs(bm.pitch), out.width);
    }
    return SdfGlyphResult::Drawn;
}

SdfPrerenderer::SdfPrerenderer(std::string path, std::vector<std::uint32_t> glyphs, int pixelsPerEm, int spread,
                               int threads)
    : path_(std::move(path)), pixelsPerEm_(pixelsPerEm), spread_(spread) {
    // Duplicates are dropped here, so a glyph is queued once. After the constructor slots_ gains
    // and loses no entries, which keeps references to slots valid.
    for (std::uint32_t g : glyphs) {
        if (slots_.try_emplace(g).second) queue_.push_back(g);
    }
    if (queue_.empty() || threads <= 0) return;
    // Never more workers than glyphs: 8 threads for 3 glyphs start 3.
    const int n = std::max(1, std::min<int>(threads, static_cast<int>(queue_.size())));
    workers_.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) workers_.emplace_back([this] { Work(); });
}

SdfPrerenderer::~SdfPrerenderer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // Joined after the lock is released, because a worker needs the mutex to store its last glyph.
    for (std::thread& t : workers_) t.join();
}

void SdfPrerenderer::Work() {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    bool ready = FT_Init_FreeType(&lib) == 0;
    if (ready) {
        int spread = spread_;
        // A worker whose setup fails still runs the loop and marks its glyphs Failed, so a waiting
        // Take wakes and returns false.
        ready = FT_Property_Set(lib, "sdf", "spread", &spread) == 0 &&
                FT_New_Face(lib, path_.c_str(), 0, &face) == 0 && face;
    }
    for (;;) {
        std::uint32_t glyph = 0;
        {
            // Skips glyphs that Take has claimed. Choosing and marking happen under one lock, so
            // no two workers draw the same glyph.
            std::lock_guard lock(mutex_);
            while (next_ < queue_.size() && slots_[queue_[next_]].state != State::Queued) ++next_;
            if (stop_ || next_ >= queue_.size()) break;
            glyph = queue_[next_++];
            slots_[glyph].state = State::Drawing;
        }
        SdfBitmap bm;
        // No logging on a worker (the log is the main thread's): a glyph that fails here is drawn
        // again by the caller, which reports it.
        const bool ok = ready && DrawSdfGlyph(face, glyph, pixelsPerEm_, bm) == SdfGlyphResult::Drawn;
        {
            std::lock_guard lock(mutex_);
            Slot& slot = slots_[glyph];
            slot.state = ok ? State::Drawn : State::Failed;
            slot.bitmap = std::move(bm);
            ++finished_;
        }
        // All waiters share this condition variable, so each is woken and checks its own slot.
        drawn_.notify_all();
    }
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
}

bool SdfPrerenderer::Take(std::uint32_t glyph, int pixelsPerEm, int spread, SdfBitmap& out) {
    if (pixelsPerEm != pixelsPerEm_ || spread != spread_) return false;
    std::unique_lock lock(mutex_);
    auto it = slots_.find(glyph);
    if (it == slots_.end()) return false;
    Slot& slot = it->second;
    if (slot.state == State::Queued) {
        slot.state = State::Claimed;  // sooner drawn here than waited for
        return false;
    }
    // The wait releases the mutex, which the worker needs to store its result.
    drawn_.wait(lock, [&] { return slot.state != State::Drawing; });
    if (slot.state != State::Drawn) return false;
    out = std::move(slot.bitmap);
    slot.bitmap = SdfBitmap{};
    slot.state = State::Claimed;  // a second ask draws it again, as without the workers
    return true;
}

std::size_t SdfPrerenderer::finishedCount() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

}  // namespace lapline::ui
