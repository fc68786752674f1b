#include "toolkit/vibration/AndroidRuntime.h"

#include <numeric>

#include "engine/core/Log.h"
#include "engine/platform/GamepadRumble.h"

namespace lapline {
namespace {
// The pointer is not owned: whoever sets a runtime keeps it alive until it is replaced or reset to
// null.
AndroidRuntime*& CurrentRuntime() {
    static AndroidRuntime* r = nullptr;
    return r;
}
}  // namespace

AndroidRuntime& AndroidRuntime::Current() {
    static DesktopAndroidRuntime desktop;
    return CurrentRuntime() ? *CurrentRuntime() : desktop;
}

void AndroidRuntime::SetCurrent(AndroidRuntime* runtime) { CurrentRuntime() = runtime; }

bool DesktopAndroidRuntime::AcquireVibrator() {
    if (!announced_) {
        announced_ = true;
        Log::Info(GamepadRumble::Available() ? "No Android runtime: vibrations rumble the connected gamepad"
                                             : "No Android runtime and no gamepad: vibrations are only logged");
    }
    return true;
}

void DesktopAndroidRuntime::Vibrate(std::int64_t milliseconds) {
    GamepadRumble::Rumble(0.5f, static_cast<int>(milliseconds));
}

void DesktopAndroidRuntime::Vibrate(const std::vector<std::int64_t>& pattern, int) {
    // Android patterns alternate off and on durations; rumble for the total on time.
    std::int64_t on = 0;
    // Odd entries are the on times: {0, 100, 50, 200} rumbles for 100 + 200 = 300 ms. The repeat
    // index is ignored.
    for (std::size_t i = 1; i < pattern.size(); i += 2) on += pattern[i];
    if (on > 0) GamepadRumble::Rumble(0.5f, static_cast<int>(on));
}

void DesktopAndroidRuntime::Vibrate(const VibrationEffectCall& effect) {
    std::int64_t ms = std::accumulate(effect.timings.begin(), effect.timings.end(), std::int64_t{0});
    // Only the first amplitude counts; a missing or negative one gives half strength, and 255
    // gives full strength.
    int amplitude = effect.amplitudes.empty() ? -1 : effect.amplitudes.front();
    float strength = amplitude < 0 ? 0.5f : amplitude / 255.f;
    if (ms > 0) GamepadRumble::Rumble(strength, static_cast<int>(ms));
}

bool DesktopAndroidRuntime::HasVibrator() { return GamepadRumble::Available(); }

void DesktopAndroidRuntime::Cancel() { GamepadRumble::Rumble(0.f, 0); }

}  // namespace lapline
