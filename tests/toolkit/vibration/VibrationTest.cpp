/*
 * Checks which vibration requests reach the Android runtime and in what form. A fake runtime turns
 * calls into strings, the fixture installs it as the current one, and the tests set the clock, ask
 * VibrationManager for a vibration and compare the recorded strings or the captured log. The
 * managers, the clock and the current runtime are static state shared by all tests, so they have
 * to be reset before use.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "toolkit/vibration/AndroidRuntime.h"
#include "toolkit/vibration/AndroidVibrationManager.h"
#include "toolkit/vibration/IosTapticManager.h"
#include "toolkit/vibration/VibrationManager.h"

using namespace lapline;

namespace {
// Records what the game asked of the Android runtime.
class FakeRuntime : public AndroidRuntime {
public:
    // `sdk` is what the fake answers for SDK_INT, and so picks the path under test: 26 leads to
    // effect calls, 25 to plain durations.
    explicit FakeRuntime(std::optional<int> sdk) : sdk_(sdk) {}
    std::optional<int> GetStaticIntField(const std::string& cls, const std::string& field) override {
        calls.push_back("field " + cls + "." + field);
        if (field == "SDK_INT") return sdk_;
        if (field == "DEFAULT_AMPLITUDE") return -1;
        return std::nullopt;
    }
    std::optional<int> GetSystemSettingInt(const std::string&) override { return std::nullopt; }
    bool AcquireVibrator() override { calls.push_back("getSystemService(vibrator)"); return true; }
    void Vibrate(std::int64_t ms) override { calls.push_back("vibrate(" + std::to_string(ms) + ")"); }
    void Vibrate(const std::vector<std::int64_t>& p, int repeat) override {
        calls.push_back("vibrate(pattern of " + std::to_string(p.size()) + ", " + std::to_string(repeat) + ")");
    }
    // Creating an effect and playing it become one entry. Each number is followed by ", " and the
    // last such pair is cut off: timing 100 and amplitude 128 give "createOneShot(100, 128) then
    // vibrate(effect)".
    void Vibrate(const VibrationEffectCall& e) override {
        std::string s = e.function + "(";
        for (auto t : e.timings) s += std::to_string(t) + ", ";
        for (auto a : e.amplitudes) s += std::to_string(a) + ", ";
        calls.push_back(s.substr(0, s.size() - 2) + ") then vibrate(effect)");
    }
    bool HasVibrator() override { return true; }
    bool HasAmplitudeControl() override { return true; }
    void Cancel() override { calls.push_back("cancel()"); }
    std::vector<std::string> calls;

private:
    std::optional<int> sdk_;
};

class Vibration : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        VibrationManager::ResetForTests();
        AndroidVibrationManager::ResetForTests();
        // The managers are reset before the fake goes in, so nothing they learned from an earlier
        // runtime is used with this one.
        AndroidRuntime::SetCurrent(&runtime);
    }
    void TearDown() override {
        // The runtime is a member of the fixture and dies with it, so the global pointer must be
        // cleared first.
        AndroidRuntime::SetCurrent(nullptr);
        AndroidVibrationManager::ResetForTests();
    }
    // Sets the clock directly, with no frames run, so a test can also move it backwards.
    void At(float t) { Time::Mutable().time = t; }
    // Keeps just the entries that make the device vibrate. rfind with position 0 matches at the
    // start only, which leaves out "getSystemService(vibrator)", field lookups and "cancel()".
    std::vector<std::string> Pulses() const {
        std::vector<std::string> out;
        for (auto& c : runtime.calls)
            if (c.rfind("vibrate", 0) == 0 || c.find("then vibrate") != std::string::npos) out.push_back(c);
        return out;
    }
    FakeRuntime runtime{26};
    LogCapture log;
};
}  // namespace

TEST_F(Vibration, DropRuleAcrossTypesAndTimes) {
    struct Step { float at; VibrationType type; bool plays; };
    const std::vector<std::vector<Step>> cases = {
        // Equal within the delay is dropped, and a dropped request does not move the timer.
        {{0.f, VibrationType::SMALL, true}, {0.05f, VibrationType::SMALL, false}, {0.11f, VibrationType::SMALL, true}},
        // Stronger always plays.
        {{0.f, VibrationType::SMALL, true}, {0.01f, VibrationType::MEDIUM, true}},
        // Weaker within the delay is dropped.
        {{0.f, VibrationType::BIG, true}, {0.05f, VibrationType::MEDIUM, false}},
    };
    for (const auto& steps : cases) {
        // Each sequence needs a clean start, so SetUp is called by hand. It does not empty the
        // fake's record, hence the clear that follows.
        SetUp();
        runtime.calls.clear();
        std::size_t played = 0;
        for (const auto& s : steps) {
            At(s.at);
            VibrationManager::Vibrate(s.type);
            // A bool adds 0 or 1, so `played` is the number of pulses expected so far. For the
            // first sequence it runs 1, 1, 2.
            played += s.plays;
            EXPECT_EQ(Pulses().size(), played) << "at " << s.at;
        }
    }
    // This continues from the last sequence: BIG played at 0 and MEDIUM was dropped. SMALL at 0.02
    // is therefore measured against BIG, and the message names that pair.
    At(0.02f);
    VibrationManager::Vibrate(VibrationType::SMALL);
    EXPECT_TRUE(log.Contains("Vibration ignored (lower or equal type SMALL / BIG and delay not done "));
    EXPECT_EQ(log.Lines().back().text.back(), ' ') << "the message ends with a space";
}

TEST_F(Vibration, StrengthsAndApiLevels) {
    VibrationManager::Vibrate(VibrationType::MEDIUM);
    EXPECT_EQ(Pulses(), (std::vector<std::string>{"createOneShot(100, 128) then vibrate(effect)"}));
    EXPECT_TRUE(log.Contains("Vibrate MEDIUM"));

    // API 25 is the last level without effects, so the request arrives as a bare duration and the
    // amplitude of 128 is lost.
    FakeRuntime old(25);
    AndroidRuntime::SetCurrent(&old);
    // Both managers are reset after the swap, so that no state from the API 26 runtime decides the
    // next call.
    AndroidVibrationManager::ResetForTests();
    VibrationManager::ResetForTests();
    VibrationManager::Vibrate(VibrationType::MEDIUM);
    EXPECT_EQ(old.calls.back(), "vibrate(100)");
    At(1.f);
    VibrationManager::Vibrate(VibrationType::BIG);
    EXPECT_EQ(old.calls.back(), "vibrate(300)");
    EXPECT_FALSE(AndroidVibrationManager::HasAmplituideControl()) << "below 26 there is no amplitude control";
}

TEST_F(Vibration, DisabledOnlyLogs) {
    VibrationManager::Enabled = false;
    VibrationManager::Vibrate(VibrationType::BIG);
    // The request must stop before the runtime, leaving a log line as its only trace.
    EXPECT_TRUE(Pulses().empty());
    EXPECT_TRUE(log.Contains("Vibration disabled"));
}

// Stands outside the fixture because it needs no runtime at all, so it has to do its own resetting
// at both ends.
TEST(VibrationDesktop, WithoutAndroidRuntimeTheOldPathIsUsedAndNothingFails) {
    AndroidRuntime::SetCurrent(nullptr);
    AndroidVibrationManager::ResetForTests();
    VibrationManager::ResetForTests();
    VibrationManager::LogEnabled = false;
    VibrationManager::Vibrate(VibrationType::SMALL);  // SDK -1: the pre-26 call, no crash
    EXPECT_FALSE(IosTapticManager::IsSupport());
    EXPECT_TRUE(AndroidVibrationManager::IsSupport());
    VibrationManager::ResetForTests();
}
