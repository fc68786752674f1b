#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lapline {

// A thin wrapper over the Android vibrator service, through the engine's Android runtime bridge.
// API levels below 26 use the old vibrate calls; 26 and above build a VibrationEffect.
class AndroidVibrationManager {
public:
    static void CreateOneShot(std::int64_t milliseconds);
    static void CreateOneShot(std::int64_t milliseconds, int amplitude);
    static void CreateWaveform(const std::vector<std::int64_t>& timings, int repeat);
    static void CreateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes, int repeat);
    static bool HasVibrator();
    static bool HasAmplituideControl();
    static void Cancel();
    static bool IsSupport() { return true; }

    // Forgets every cached query (tests switch runtimes).
    static void ResetForTests();

private:
    static int getSDKInt();
    static int GetDefaultAmplitude();
    static bool GetVibrationEffectClass();
    static void CreateVibrationEffect(const std::string& function, const std::vector<std::int64_t>& timings,
                                      const std::vector<int>& amplitudes, int repeat);
    static void OldVibrate(std::int64_t milliseconds);
    static void OldVibrate(const std::vector<std::int64_t>& pattern, int repeat);
    static bool EnsureVibrator();
};

}  // namespace lapline
