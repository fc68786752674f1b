/*
 * Sends one-shot and waveform vibrations to the current Android runtime, choosing the call form by
 * API level. Each request first reads the SDK level, then acquires the vibrator, and does nothing
 * if that fails. Answers from the runtime are kept in one process-wide cache, so switching
 * runtimes needs ResetForTests() before the new one is asked. The one-shot path also reuses a
 * single effect record, while waveforms build a new one per call.
 */
#include "toolkit/vibration/AndroidVibrationManager.h"

#include "toolkit/vibration/AndroidRuntime.h"

namespace lapline {
namespace {
// An empty optional means not asked yet, which keeps a cached false or -1 distinct from an unknown
// answer.
struct Cache {
    bool vibratorAcquired = false;
    bool vibrator = false;
    std::optional<int> defaultAmplitude;
    std::optional<int> sdkInt;
    std::optional<bool> hasVibrator;
    std::optional<bool> hasAmplitudeControl;
    bool effectClassLooked = false;
};
Cache& C() {
    static Cache c;
    return c;
}
// The record of a one-shot call, made with the program and kept from one call to the next: a
// crash in a race builds nothing.
VibrationEffectCall MakeOneShotCall() {
    VibrationEffectCall c;
    c.function = "createOneShot";
    c.timings.reserve(1);
    c.amplitudes.reserve(1);
    return c;
}
// Each one-shot overwrites this shared record, so two such calls must not overlap.
VibrationEffectCall oneShotCall = MakeOneShotCall();
// The bridge's class and field names, made with the program: the first lookup, which may come in
// the middle of a race, builds no text.
const std::string kBuildVersion = "android.os.Build$VERSION";
const std::string kSdkInt = "SDK_INT";
const std::string kVibrationEffect = "android.os.VibrationEffect";
const std::string kDefaultAmplitude = "DEFAULT_AMPLITUDE";
VibrationEffectCall& OneShotCall() { return oneShotCall; }
}  // namespace

void AndroidVibrationManager::ResetForTests() { C() = Cache{}; }

bool AndroidVibrationManager::EnsureVibrator() {
    if (!C().vibratorAcquired) {
        // Set before asking, so a failed acquisition is remembered too and is not retried until
        // the cache is reset.
        C().vibratorAcquired = true;
        C().vibrator = AndroidRuntime::Current().AcquireVibrator();
    }
    return C().vibrator;
}

int AndroidVibrationManager::getSDKInt() {
    if (!C().sdkInt) {
        auto v = AndroidRuntime::Current().GetStaticIntField(kBuildVersion, kSdkInt);
        // An unreadable level is cached as -1, which is below 26 and so selects the old vibrate
        // calls from then on.
        C().sdkInt = v ? *v : -1;
    }
    return *C().sdkInt;
}

int AndroidVibrationManager::GetDefaultAmplitude() {
    if (!C().defaultAmplitude) {
        auto v = AndroidRuntime::Current().GetStaticIntField(kVibrationEffect, kDefaultAmplitude);
        if (!v) return -1;  // not cached: retried on the next call
        C().defaultAmplitude = *v;
    }
    return *C().defaultAmplitude;
}

bool AndroidVibrationManager::GetVibrationEffectClass() {
    C().effectClassLooked = true;
    return true;
}

void AndroidVibrationManager::CreateOneShot(std::int64_t ms, int amplitude) {
    // VibrationEffect exists from API level 26 on; below it the amplitude is dropped and only the
    // duration is passed.
    if (getSDKInt() < 26) {
        OldVibrate(ms);
        return;
    }
    if (!EnsureVibrator()) return;
    GetVibrationEffectClass();
    VibrationEffectCall& call = OneShotCall();
    // Assigning one element fits the capacity reserved at start, so no memory is allocated here.
    call.timings.assign(1, ms);
    call.amplitudes.assign(1, amplitude);
    // A repeat of -1 means the effect plays once.
    call.repeat = -1;
    AndroidRuntime::Current().Vibrate(call);
}

void AndroidVibrationManager::CreateOneShot(std::int64_t ms) {
    if (getSDKInt() < 26) {
        OldVibrate(ms);
        return;
    }
    // Reached only at level 26 or above, so the default amplitude is never looked up where the
    // effect class is absent. If the lookup fails, -1 is passed on.
    CreateOneShot(ms, GetDefaultAmplitude());
}

void AndroidVibrationManager::CreateWaveform(const std::vector<std::int64_t>& timings, int repeat) {
    if (getSDKInt() < 26) {
        OldVibrate(timings, repeat);
        return;
    }
    // The empty list marks a waveform without amplitudes of its own; timings and repeat index pass
    // through unchanged.
    CreateVibrationEffect("createWaveform", timings, {}, repeat);
}

void AndroidVibrationManager::CreateWaveform(const std::vector<std::int64_t>& timings,
                                             const std::vector<int>& amplitudes, int repeat) {
    if (getSDKInt() < 26) {
        // The old call has no amplitudes, so the pattern keeps its timing but loses its strengths.
        OldVibrate(timings, repeat);
        return;
    }
    CreateVibrationEffect("createWaveform", timings, amplitudes, repeat);
}

void AndroidVibrationManager::CreateVibrationEffect(const std::string& function,
                                                    const std::vector<std::int64_t>& timings,
                                                    const std::vector<int>& amplitudes, int repeat) {
    if (!EnsureVibrator()) return;
    GetVibrationEffectClass();
    AndroidRuntime::Current().Vibrate(VibrationEffectCall{function, timings, amplitudes, repeat});
}

void AndroidVibrationManager::OldVibrate(std::int64_t ms) {
    if (EnsureVibrator()) AndroidRuntime::Current().Vibrate(ms);
}

void AndroidVibrationManager::OldVibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    if (EnsureVibrator()) AndroidRuntime::Current().Vibrate(pattern, repeat);
}

bool AndroidVibrationManager::HasVibrator() {
    // Acquisition comes first, and a failure there is cached as false without asking the runtime.
    // Later calls repeat the first answer.
    if (!C().hasVibrator) C().hasVibrator = EnsureVibrator() && AndroidRuntime::Current().HasVibrator();
    return *C().hasVibrator;
}

bool AndroidVibrationManager::HasAmplituideControl() {
    if (!C().hasAmplitudeControl) {
        // The checks run in this order so that a level below 26 answers false without touching the
        // vibrator.
        C().hasAmplitudeControl =
            getSDKInt() >= 26 && EnsureVibrator() && AndroidRuntime::Current().HasAmplitudeControl();
    }
    return *C().hasAmplitudeControl;
}

void AndroidVibrationManager::Cancel() {
    // Works the same at every API level, so no SDK check is needed; it may itself be the first
    // call to acquire the vibrator.
    if (EnsureVibrator()) AndroidRuntime::Current().Cancel();
}

}  // namespace lapline
