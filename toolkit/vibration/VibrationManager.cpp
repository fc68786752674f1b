/*
 * Turns vibration requests of three strengths into one-shot pulses, limiting how often they play.
 * Vibrate checks the enabled flag, then the time and strength of the last accepted request, and
 * only then records the new one and hands its length and amplitude to AndroidVibrationManager. All
 * state is static, so every caller shares the same delay window.
 */
#include "toolkit/vibration/VibrationManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "toolkit/vibration/AndroidVibrationManager.h"

namespace lapline {

const char* VibrationTypeName(VibrationType type) {
    switch (type) {
        case VibrationType::SMALL: return "SMALL";
        case VibrationType::MEDIUM: return "MEDIUM";
        case VibrationType::BIG: return "BIG";
    }
    return "UNKNOWN";
}

namespace {
std::string Decimal(float v) {
    // Shortest text that reads back as the same float, as the log messages show numbers.
    char buf[32];
    // Nine significant digits always restore a float exactly, so the loop ends with a faithful
    // text; 0.1f already stops at one digit.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}
}  // namespace

void VibrationManager::Vibrate(VibrationType type) {
    // Asked for on every frame of a boost: its messages are composed only when someone reads them.
    const bool log = LogEnabled && Log::Enabled(LogLevel::Info);
    if (!Enabled) {
        if (log) Log::Info("Vibration disabled");
        return;
    }
    const float now = Time::time();
    const float elapsed = now - lastVibrationFrameTime;
    // With a delay of 0.1, a MEDIUM at 1.00 drops a SMALL at 1.05 (1 >= 0) but lets a BIG through
    // (1 >= 2 fails).
    if (elapsed < MinDelay && static_cast<int>(lastVibrationType) >= static_cast<int>(type)) {
        if (log) {
            Log::Info(std::string("Vibration ignored (lower or equal type ") + VibrationTypeName(type) + " / " +
                      VibrationTypeName(lastVibrationType) + " and delay not done " + Decimal(elapsed) + ") ");
        }
        return;
    }
    // Only accepted requests move the window; if dropped ones did too, a request on every frame
    // would block itself indefinitely.
    lastVibrationFrameTime = now;
    lastVibrationType = type;
    std::int64_t length = 0;
    int amplitude = -1;
    switch (type) {
        case VibrationType::SMALL: length = AndroidSmallLen; amplitude = AndroidSmallAmplitude; break;
        case VibrationType::MEDIUM: length = AndroidMediumLen; amplitude = AndroidMediumAmplitude; break;
        case VibrationType::BIG: length = AndroidBigLen; amplitude = AndroidBigAmplitude; break;
    }
    AndroidVibrationManager::CreateOneShot(length, amplitude);
    if (log) Log::Info(std::string("Vibrate ") + VibrationTypeName(type));
}

void VibrationManager::ResetForTests() {
    Enabled = true;
    MinDelay = 0.1f;
    AndroidSmallLen = 25;
    AndroidSmallAmplitude = 64;
    AndroidMediumLen = 100;
    AndroidMediumAmplitude = 128;
    AndroidBigLen = 300;
    AndroidBigAmplitude = -1;
    LogEnabled = true;
    // Starting at -1 makes a request at time 0 see an elapsed time of 1, beyond the default delay,
    // so it plays.
    lastVibrationFrameTime = -1.f;
    lastVibrationType = VibrationType::SMALL;
}

}  // namespace lapline
