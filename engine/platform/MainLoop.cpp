#include "engine/platform/MainLoop.h"

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace lapline {

#ifdef __EMSCRIPTEN__

namespace {
void OneFrame(void* arg) {
    auto* frame = static_cast<std::function<bool()>*>(arg);
    if (!(*frame)()) emscripten_cancel_main_loop();
}
}  // namespace

void RunMainLoop(std::function<bool()> frame, std::function<int()>) {
    // Kept for the page's life: the loop calls it until it is cancelled.
    auto* kept = new std::function<bool()>(std::move(frame));
    // 0 fps: the browser's animation frames pace the loop (the display's rate, paused when hidden).
    emscripten_set_main_loop_arg(OneFrame, kept, 0, true);
}

#else

void RunMainLoop(std::function<bool()> frame, std::function<int()> targetFps) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        const auto start = Clock::now();
        if (!frame()) return;
        // Without vsync, do not spin faster than the target rate.
        const int fps = targetFps && targetFps() > 0 ? targetFps() : 60;
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / fps));
    }
}

#endif

}  // namespace lapline
