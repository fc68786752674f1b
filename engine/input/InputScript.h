#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/WindowEvent.h"

namespace lapline {

// Scripted touches and keys (the executable's --input FILE): one JSON object a line,
//   {"frame": 30, "touch": "down", "x": 270, "y": 480}     touch: "down", "move", "up"
//   {"frame": 31, "touch": "move", "x": 280, "y": 500, "finger": 1}
//   {"frame": 40, "touch": "up"}                            (x, y default to the last position)
//   {"frame": 90, "key": "escape"}                          press: down that frame, up the next
//   {"frame": 95, "key_down": "space"}, {"frame": 99, "key_up": "space"}
// "frame" counts frames from 1 like Time::frameCount (0 means the first frame too); positions
// are pixels from the bottom-left corner; "finger" (default 0) tells fingers apart. Blank lines
// are skipped. Each line becomes the WindowEvents a real finger or keyboard would give, and the
// InputSystem takes them at the start of their frame, so they follow the same path as real input.
class InputScript {
public:
    struct Entry {
        std::int64_t frame = 0;
        WindowEvent event;
    };

    // Reads a script file. A line that is not one of the forms above fails the whole load with
    // `error` = "<file>:<line>: <what is wrong>".
    static bool Load(const std::string& path, InputScript& out, std::string& error);
    // The same over text already in memory; `fileName` only names it in errors.
    static bool Parse(std::string_view text, const std::string& fileName, InputScript& out, std::string& error);

    // Entries sorted by frame, lines of the same frame in file order.
    const std::vector<Entry>& entries() const { return entries_; }
    // Appends to `out` the events due at or before `frame` that were not taken yet.
    void TakeDue(std::int64_t frame, std::vector<WindowEvent>& out);
    bool finished() const { return next_ >= entries_.size(); }

private:
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

}  // namespace lapline
