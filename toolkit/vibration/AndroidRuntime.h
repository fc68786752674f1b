#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lapline {

// A VibrationEffect made by one of the Android class's static factories, with its arguments.
struct VibrationEffectCall {
    std::string function;  // "createOneShot" or "createWaveform"
    std::vector<std::int64_t> timings;
    std::vector<int> amplitudes;
    int repeat = -1;
};

// What the game needs of the engine's bridge to the Android runtime: static fields of Android
// classes, the system settings, and the vibrator service of the running activity. On a device
// without the Android runtime every query fails and every call does nothing (DesktopAndroidRuntime).
class AndroidRuntime {
public:
    virtual ~AndroidRuntime() = default;
    // A static int field of an Android class ("android.os.Build$VERSION", "SDK_INT"); none when
    // the class or field cannot be read.
    virtual std::optional<int> GetStaticIntField(const std::string& className, const std::string& field) = 0;
    // An integer system setting ("accelerometer_rotation"): Settings$System.getInt with the
    // current activity's content resolver; none when it cannot be read.
    virtual std::optional<int> GetSystemSettingInt(const std::string& name) = 0;
    // The vibrator service of the current activity: getSystemService("vibrator").
    virtual bool AcquireVibrator() = 0;
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    virtual void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) = 0;
    virtual void Vibrate(const VibrationEffectCall& effect) = 0;
    virtual bool HasVibrator() = 0;
    virtual bool HasAmplitudeControl() = 0;
    virtual void Cancel() = 0;

    // The runtime in use; the desktop one unless a test or a platform set another.
    static AndroidRuntime& Current();
    static void SetCurrent(AndroidRuntime* runtime);  // null: back to the desktop runtime
};

// A desktop has no Android runtime: queries answer as such a device would (no field, no setting,
// no vibrator); the pulses it is still asked for are logged once and sent to a gamepad's rumble.
class DesktopAndroidRuntime final : public AndroidRuntime {
public:
    std::optional<int> GetStaticIntField(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<int> GetSystemSettingInt(const std::string&) override { return std::nullopt; }
    bool AcquireVibrator() override;
    void Vibrate(std::int64_t milliseconds) override;
    void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) override;
    void Vibrate(const VibrationEffectCall& effect) override;
    bool HasVibrator() override;
    bool HasAmplitudeControl() override { return false; }
    void Cancel() override;

private:
    bool announced_ = false;
};

}  // namespace lapline
