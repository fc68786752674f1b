/*
 * Exercises the components that deal with the device: opening web addresses and the rating page,
 * screen rotation, pausing and the frame rate display. Nothing real is touched: a handler stands
 * in for the system's browser, a small runtime for Android's settings, and the engine is told
 * directly about focus, minimising and frame lengths. Several of these parts keep static state, so
 * the tests put back what they set, either in place or in a destructor or TearDown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/RuntimePlatform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemUrl.h"
#include "services/device/FpsCounter.h"
#include "services/device/PauseController.h"
#include "services/device/RatingConf.h"
#include "services/device/RatingManager.h"
#include "services/device/ScreenAutorotation.h"
#include "toolkit/base/PlayMode.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/vibration/AndroidRuntime.h"

using namespace lapline;

namespace {

// Records the addresses the system would have opened.
class OpenedUrls {
public:
    // The handler captures this object, so the destructor has to remove it before the list of
    // addresses goes away. Returning true reports the address as opened.
    OpenedUrls() {
        SystemUrl::SetHandler([this](const std::string& url) {
            urls.push_back(url);
            return true;
        });
    }
    ~OpenedUrls() { SystemUrl::SetHandler({}); }
    std::vector<std::string> urls;
};

// The number of the platform the tests run on, as the rating entries store it, so no test assumes
// a particular system.
constexpr int kHere = static_cast<int>(CurrentRuntimePlatform());

}  // namespace

// Only the verdict is tested; nothing is opened. The scheme is matched without regard to case. An
// address with three slashes has an empty host and fails, as do those with a blank, a line break
// or a user name before the host.
TEST(SystemUrlTest, OnlyHttpsAddressesWithAHostAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://play.google.com/store/apps/details?id=com.lapline.game", true},
        {"HTTPS://example.com", true},
        {"https://example.com/a#b", true},
        {"http://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nrm", false},
        {"https://user@evil.example", false},
        {"market://details?id=x", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases) EXPECT_EQ(SystemUrl::IsAllowed(url), allowed) << url;
}

TEST(RatingManagerTest, OpensThisPlatformsPageAndRefusesWhatIsNotHttps) {
    Scene scene("rating");
    OpenedUrls opened;
    LogCapture log;
    // The static call looks for a manager in the scene; with none there it returns false and logs
    // instead of failing.
    EXPECT_FALSE(RatingManager::TryOpenRating());
    EXPECT_TRUE(log.Contains("TryOpenRating but there is not RatingManager instance in the scene."));

    auto* manager = GameObject::Create("Rating", &scene)->AddComponent<RatingManager>();
    manager->conf = std::make_shared<RatingConf>();
    // Chooses a number that cannot be this platform's: 11 normally, or 8 when the tests themselves
    // run on 11.
    manager->conf->platformsConf = {{kHere == 11 ? 8 : 11, "https://other.example/store"}};
    EXPECT_FALSE(RatingManager::TryOpenRating());
    EXPECT_TRUE(log.Contains("OpenRating called but no conf defined for current platform."));

    manager->conf->platformsConf.push_back({kHere, "https://store.example/rate"});
    // A second entry for the same platform must lose to the first one in the list.
    manager->conf->platformsConf.push_back({kHere, "https://store.example/second"});
    EXPECT_TRUE(RatingManager::TryOpenRating());
    EXPECT_EQ(opened.urls, std::vector<std::string>{"https://store.example/rate"});

    manager->conf->platformsConf = {{kHere, "file:///home/player/.bashrc"}};
    log.Clear();
    EXPECT_FALSE(manager->OpenRating());
    // The size is still 1 from the earlier success, so the refused address never reached the
    // handler.
    EXPECT_EQ(opened.urls.size(), 1u);
    EXPECT_TRUE(log.Contains("Refused to open \"file:///home/player/.bashrc\": only https addresses are opened"));
    scene.Clear();
}

namespace {
// An Android runtime whose auto-rotation setting is given (none: it cannot be read).
class SettingRuntime final : public AndroidRuntime {
public:
    explicit SettingRuntime(std::optional<int> v) : value(v) {}
    std::optional<int> GetStaticIntField(const std::string&, const std::string&) override { return std::nullopt; }
    // Gives the same value for any name and notes the name, so the test can check which setting
    // was asked for.
    std::optional<int> GetSystemSettingInt(const std::string& name) override {
        asked.push_back(name);
        return value;
    }
    bool AcquireVibrator() override { return false; }
    void Vibrate(std::int64_t) override {}
    void Vibrate(const std::vector<std::int64_t>&, int) override {}
    void Vibrate(const VibrationEffectCall&) override {}
    bool HasVibrator() override { return false; }
    bool HasAmplitudeControl() override { return false; }
    void Cancel() override {}
    std::optional<int> value;
    std::vector<std::string> asked;
};
}  // namespace

// The cases run in order on one component and build on each other: the third expects true only
// because the second allowed rotation, and the fifth expects false because of the fourth.
// Inserting a case can change what an unreadable one should expect.
TEST(ScreenAutorotationTest, FollowsTheDevicesSettingEachTimeTheAppGainsFocus) {
    Scene scene("rotation");
    Screen::Reset();
    auto* rotation = GameObject::Create("Rotation", &scene)->AddComponent<ScreenAutorotation>();
    struct Case {
        std::optional<int> setting;
        bool allowed;
        ScreenOrientation orientation;
    };
    // Off forbids all four; on allows them; unreadable changes nothing (from the state before).
    const Case cases[] = {{0, false, ScreenOrientation::AutoRotation},
                          {1, true, ScreenOrientation::AutoRotation},
                          {std::nullopt, true, ScreenOrientation::AutoRotation},
                          {0, false, ScreenOrientation::AutoRotation},
                          {std::nullopt, false, ScreenOrientation::AutoRotation}};
    for (const Case& c : cases) {
        SettingRuntime runtime(c.setting);
        AndroidRuntime::SetCurrent(&runtime);
        // Losing focus must not query the setting; only gaining it does.
        rotation->OnApplicationFocus(false);
        EXPECT_TRUE(runtime.asked.empty());
        rotation->OnApplicationFocus(true);
        // The runtime is local to this pass of the loop and registered by pointer, so it is
        // withdrawn before it goes out of scope.
        AndroidRuntime::SetCurrent(nullptr);
        EXPECT_EQ(runtime.asked, std::vector<std::string>{"accelerometer_rotation"});
        EXPECT_EQ(Screen::autorotateToPortrait, c.allowed);
        EXPECT_EQ(Screen::autorotateToPortraitUpsideDown, c.allowed);
        EXPECT_EQ(Screen::autorotateToLandscapeLeft, c.allowed);
        EXPECT_EQ(Screen::autorotateToLandscapeRight, c.allowed);
        EXPECT_EQ(Screen::orientation, c.orientation);
    }
    Screen::Reset();
    scene.Clear();
}

namespace {
class PauseControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        pause = GameObject::Create("Pause", &scene)->AddComponent<PauseController>();
        pause->onGamePaused += [this] { events.push_back("paused"); };
        pause->onGameResuming += [this] { events.push_back("resuming"); };
        pause->onGameResumed += [this] { events.push_back("resumed"); };
    }
    // Members are destroyed in reverse order, so events would go before the scene. Clearing the
    // scene here removes the controller while its handlers can still write to that list.
    void TearDown() override {
        scene.Clear();
        Time::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }
    Scene scene{"pause"};
    Engine engine{scene};
    PauseController* pause = nullptr;
    std::vector<std::string> events;
};
}  // namespace

TEST_F(PauseControllerTest, TheCountdownRunsOnRealTimeBeforeTheResume) {
    pause->resumingCountdown = 3;
    pause->autoResume = true;
    // Pausing applies only to a started game, so this has to come before the background message.
    pause->StartGame();
    engine.SendApplicationPause(true);
    EXPECT_TRUE(pause->Paused());
    Time::SetTimeScale(0.f);  // what the game does while paused: real time still runs
    engine.SendApplicationPause(false);
    EXPECT_EQ(events, (std::vector<std::string>{"paused", "resuming"}));
    EXPECT_TRUE(pause->Resuming());
    float last = pause->ResumingRemainingTime();
    EXPECT_NEAR(last, 3.f, 1e-4f);
    // 179 frames of 1/60 s make about 2.983 s, which leaves some 0.017 s of the three: still
    // paused, but under the 0.05 limit checked below. On the way the remaining time may stand
    // still but not rise.
    for (int i = 0; i < 179; ++i) {
        Frames(1);
        EXPECT_LE(pause->ResumingRemainingTime(), last);
        last = pause->ResumingRemainingTime();
    }
    EXPECT_TRUE(pause->Paused());
    EXPECT_LT(last, 0.05f);
    // Brings the total to 182 frames, about 3.033 s. The extra frames absorb float rounding around
    // the 180th.
    Frames(3);
    // The countdown has been overshot, yet the remaining time is exactly zero and not negative.
    EXPECT_EQ(pause->ResumingRemainingTime(), 0.f);
    EXPECT_EQ(events, (std::vector<std::string>{"paused", "resuming", "resumed"}));
    EXPECT_FALSE(pause->Paused());
    EXPECT_FALSE(pause->Resuming());
}

TEST_F(PauseControllerTest, WithoutACountdownTheResumeIsImmediate) {
    pause->resumingCountdown = 0;
    pause->StartGame();
    pause->Pause();
    pause->Resume();
    // With a countdown of zero the "resuming" event is left out, and no frame is needed between
    // the two calls.
    EXPECT_EQ(events, (std::vector<std::string>{"paused", "resumed"}));
    EXPECT_FALSE(pause->Paused());
}

TEST_F(PauseControllerTest, TheBackgroundIsAMinimisedOrUnfocusedWindowAndOnlyAStartedGamePauses) {
    pause->resumingCountdown = 0;
    // Not started: nothing.
    engine.SendApplicationFocus(false);
    engine.SendApplicationFocus(true);
    EXPECT_TRUE(events.empty());
    pause->StartGame();
    // Minimising loses the focus too: one pause, and one resume when both are back.
    engine.SendApplicationFocus(false);
    engine.SendApplicationPause(true);
    EXPECT_EQ(events, std::vector<std::string>{"paused"});
    engine.SendApplicationPause(false);
    // The window is back but still has no focus, so the game stays paused and no event is added.
    EXPECT_EQ(events.size(), 1u);
    engine.SendApplicationFocus(true);
    // autoResume has not been set in this test, so the resume relies on its being on by default.
    EXPECT_EQ(events, (std::vector<std::string>{"paused", "resumed"}));
    // Without auto-resume it stays paused until told.
    pause->autoResume = false;
    engine.SendApplicationFocus(false);
    engine.SendApplicationFocus(true);
    EXPECT_TRUE(pause->Paused());
    // Stopping the game also ends a pause that is still in force.
    pause->StopGame();
    EXPECT_FALSE(pause->Paused());
    // A disabled controller does not pause.
    pause->StartGame();
    pause->SetEnabled(false);
    pause->Pause();
    EXPECT_FALSE(pause->Paused());
}

TEST_F(PauseControllerTest, InTheDevelopersBuildItReactsOnlyWhenAskedTo) {
    PlayMode::SetEditor(true);
    pause->StartGame();
    engine.SendApplicationPause(true);
    EXPECT_FALSE(pause->Paused());
    // Returns to the foreground before the option changes, so the next message is a fresh move to
    // the background.
    engine.SendApplicationPause(false);
    pause->pauseInEditor = true;
    engine.SendApplicationPause(true);
    EXPECT_TRUE(pause->Paused());
    // The flag is static and TearDown does not touch it, so the test restores it for those that
    // follow.
    PlayMode::SetEditor(false);
}

TEST(FpsCounterTest, ShowsTheRateAsAWholeNumberAboutOnceASecond) {
    Time::Reset();
    Scene scene("fps");
    Engine engine(scene);
    GameObject* go = GameObject::Create("Fps", &scene);
    auto* counter = go->AddComponent<FpsCounter>();
    counter->startVisible = true;
    counter->targetText = go->AddComponent<TextWrapper>();
    std::vector<std::string> shown;
    // 305 frames are enough for five updates even if each one takes a frame more than a second: 5
    // times 61 is 305.
    for (int i = 0; i < 60 * 5 + 5; ++i) {
        engine.Frame(1.f / 60.f);
        // A count of zero after a frame means the counter has just written its text and begun a
        // new interval.
        if (counter->frameCount == 0) shown.push_back(counter->targetText->text());
    }
    EXPECT_EQ(shown, std::vector<std::string>(5, "60"));
    EXPECT_EQ(counter->lastFpsValueStr, "60");
    // At 40 frames a second (rounded from frames over the time they took).
    counter->targetText->SetText("");
    // 45 frames of 1/40 s last 1.125 s, long enough for an update. The text was emptied first, so
    // "40" must be newly written.
    for (int i = 0; i < 45; ++i) engine.Frame(1.f / 40.f);
    EXPECT_EQ(counter->targetText->text(), "40");

    auto* hidden = GameObject::Create("Hidden", &scene)->AddComponent<FpsCounter>();
    engine.Frame(1.f / 60.f);
    // This counter was not asked to start visible, so its own object is switched off by the first
    // frame. ToggleVisibility must therefore work on an inactive object.
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    hidden->ToggleVisibility();
    EXPECT_TRUE(hidden->gameObject()->activeSelf());
    scene.Clear();
    Time::Reset();
}
