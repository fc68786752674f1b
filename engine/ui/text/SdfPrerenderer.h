#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/ui/text/Font.h"

namespace lapline::ui {

// Draws the distance fields of a set of glyphs of one font file on worker threads, ahead of the
// labels that will ask for them, so the first frame that shows text does not wait for FreeType's
// SDF renderer. Each worker opens its own FreeType library and face (FreeType objects are not
// shared across threads) and makes exactly the calls Font::RenderSdf makes, so its bitmaps are
// the same bytes. The atlas still places glyphs in the order labels ask for them: only the drawing
// moves, never the layout of the pages.
class SdfPrerenderer {
public:
    SdfPrerenderer(std::string path, std::vector<std::uint32_t> glyphs, int pixelsPerEm, int spread, int threads);
    // Stops the workers after the glyph each is drawing, and joins them.
    ~SdfPrerenderer();
    SdfPrerenderer(const SdfPrerenderer&) = delete;
    SdfPrerenderer& operator=(const SdfPrerenderer&) = delete;

    // The glyph's field when it is one of the set at these values: waits if a worker is drawing it,
    // and claims it (no worker will start it) when none has begun. False when the caller must draw
    // it itself: not in the set, other values, not begun yet, or the worker could not draw it.
    bool Take(std::uint32_t glyph, int pixelsPerEm, int spread, SdfBitmap& out);

    // Glyphs whose fields the workers finished (tests, benchmarks).
    std::size_t finishedCount() const;

private:
    enum class State : std::uint8_t { Queued, Drawing, Drawn, Failed, Claimed };
    struct Slot {
        State state = State::Queued;
        SdfBitmap bitmap;
    };
    void Work();

    const std::string path_;
    const int pixelsPerEm_;
    const int spread_;
    mutable std::mutex mutex_;
    std::condition_variable drawn_;
    // Guarded by mutex_: the slots, the queue position and the stop flag.
    std::vector<std::uint32_t> queue_;
    std::unordered_map<std::uint32_t, Slot> slots_;
    std::size_t next_ = 0;
    std::size_t finished_ = 0;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace lapline::ui
