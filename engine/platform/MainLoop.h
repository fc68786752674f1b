#pragma once
#include <functional>

namespace lapline {

// Drives the game's frames in a window. `frame` runs one frame and returns false to stop. On the
// desktop this loops, sleeping so as not to run faster than `targetFps()` (read every frame); in
// the browser the page's animation frames call it (emscripten_set_main_loop), and this call does
// not return: main's stack, and everything on it, stays alive while the page runs.
void RunMainLoop(std::function<bool()> frame, std::function<int()> targetFps);

}  // namespace lapline
