#pragma once
#include <cstdint>

namespace lapline {

enum class VibrationType : std::int32_t { SMALL = 0, MEDIUM = 1, BIG = 2 };

const char* VibrationTypeName(VibrationType type);

// Haptic feedback in three strengths. A request within MinDelay of the last played vibration is
// dropped unless it is stronger; played requests become one pulse on the Android vibrator.
class VibrationManager {
public:
    static void Vibrate(VibrationType type);

    static inline bool Enabled = true;
    static inline float MinDelay = 0.1f;
    static inline std::int64_t AndroidSmallLen = 25;
    static inline int AndroidSmallAmplitude = 64;
    static inline std::int64_t AndroidMediumLen = 100;
    static inline int AndroidMediumAmplitude = 128;
    static inline std::int64_t AndroidBigLen = 300;
    static inline int AndroidBigAmplitude = -1;
    static inline bool LogEnabled = true;
    static inline float lastVibrationFrameTime = -1.f;
    static inline VibrationType lastVibrationType = VibrationType::SMALL;

    // Back to the values at start (tests).
    static void ResetForTests();
};

}  // namespace lapline
