/*
 * Sends ad requests through AdsController and checks which results come back. A request passes
 * from the controller to its provider and on to a placeholder, whose Finish or Skip reports
 * through the callback given at the start; a request that cannot play reports Failed before the
 * call returns. The fixture makes its own scene current and steps frames by hand, so times can be
 * checked exactly. Placeholders run on real time, so the tests stop the game clock while one
 * plays. The last test covers the static list of shown placeholders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/ads/AdsController.h"
#include "services/ads/FakeAdsProvider.h"
#include "services/ads/NetworkAdsProvider.h"
#include "services/ads/UIFakeVideoAd.h"

using namespace lapline;

namespace {

// Every result a request reported, in order.
struct Results {
    std::vector<AdResult> seen;
    // The callback holds a pointer to this object, so Results must stay in place and live as long
    // as an ad may still report.
    AdCallback Callback() {
        return [this](AdResult r) { seen.push_back(r); };
    }
};

class Ads : public ::testing::Test {
protected:
    // The clock and the current scene are global, so the clock starts from zero and the previous
    // scene is kept for TearDown.
    void SetUp() override {
        Time::Reset();
        previous = Scene::Current();
        Scene::SetCurrent(&scene);
        ads = GameObject::Create("Ads", &scene)->AddComponent<AdsController>();
    }
    // The scene member is destroyed only after this, so the current scene must be switched back
    // here or it would dangle. Resetting the clock also undoes the zero time scale left by
    // PausedSeconds.
    void TearDown() override {
        scene.Clear();
        Scene::SetCurrent(previous);
        Time::Reset();
    }
    // A placeholder as the prefab has it: inactive until shown, a gauge and a finish button.
    UIFakeVideoAd* Placeholder(const std::string& name, float duration, bool canSkip) {
        GameObject* go = GameObject::Create(name, &scene);
        // Deactivated before the component is added, so the ad does not become active until Show.
        go->SetActive(false);
        auto* ad = go->AddComponent<UIFakeVideoAd>();
        ad->duration = duration;
        ad->canSkip = canSkip;
        // Gauge and button are children, so they disappear along with the placeholder.
        ad->gaugeImage = GameObject::Create("Gauge", go->transform())->AddComponent<ui::Image>();
        ad->finishButton = GameObject::Create("Finish", go->transform());
        return ad;
    }
    // Real time advances, game time does not; frames of 1/8 s add up exactly.
    void PausedSeconds(float seconds) {
        Time::SetTimeScale(0.f);
        // Adding 0.5 rounds to the nearest whole frame: 2.375 s gives 19 frames, and 0.125 s gives
        // one. The time scale stays at 0 afterwards.
        for (int i = 0; i < static_cast<int>(seconds * 8.f + 0.5f); ++i) engine.Frame(0.125f);
    }

    Scene* previous = nullptr;
    Scene scene{"ads"};
    // Built on the scene, so it has to be declared after it.
    Engine engine{scene};
    AdsController* ads = nullptr;
    Results results;
};

// Every way a request cannot play ends it at once with Failed, exactly once, saying why.
TEST_F(Ads, RequestsThatCannotPlayFailAtOnceSayingWhy) {
    struct Case {
        const char* provider;  // "", "fake without placeholders", "network"
        bool rewarded;
        const char* message;
        LogLevel level;
    };
    // A missing provider is a setup mistake and logs an error; a provider that has nothing to play
    // is an ordinary state and logs only information.
    const Case cases[] = {
        {"", false, "No video provider defined", LogLevel::Error},
        {"", true, "No video provider defined", LogLevel::Error},
        {"fake", false, "Interstitial ad provider not ready", LogLevel::Info},
        {"fake", true, "Rewarded ad provider not ready", LogLevel::Info},
        {"network", false, "Interstitial ad provider not ready", LogLevel::Info},
        {"network", true, "Rewarded ad provider not ready", LogLevel::Info},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.provider) + (c.rewarded ? " rewarded" : " interstitial"));
        GameObject* holder = GameObject::Create("Provider", &scene);
        const std::string kind = c.provider;
        // No placeholders are assigned, which is what makes this provider not ready.
        if (kind == "fake") ads->provider = holder->AddComponent<FakeAdsProvider>();
        else if (kind == "network") ads->provider = holder->AddComponent<NetworkAdsProvider>();
        else ads->provider = nullptr;
        EXPECT_FALSE(ads->RewardedVideoReady());
        EXPECT_FALSE(ads->BannerReady());

        LogCapture log;
        Results r;
        if (c.rewarded) ads->ShowRewardedAd(r.Callback());
        else ads->ShowVideoAd(r.Callback());
        // The callback has already run when the call returns, and comparing the whole list also
        // rules out a second report.
        EXPECT_EQ(r.seen, std::vector<AdResult>{AdResult::Failed});
        EXPECT_TRUE(log.Contains(c.rewarded ? "ShowRewardedAd" : "ShowVideoAd"));
        // Requires the message exactly once, so the loop below checks the level of one line.
        ASSERT_EQ(log.CountOf(c.message), 1);
        for (const auto& line : log.Lines()) {
            if (line.text == c.message) {
                EXPECT_EQ(line.level, c.level);
            }
        }
        Scene::DestroyImmediate(holder);
    }
}

// These calls skip the controller and its readiness check, so they show that the provider itself
// reports a failure for either kind of ad and does not leave the caller waiting.
TEST_F(Ads, TheNetworkProviderFailsItsOwnRequestsAtOnceAndKeepsItsPlacements) {
    auto* network = GameObject::Create("Network", &scene)->AddComponent<NetworkAdsProvider>();
    EXPECT_EQ(network->rewardedPlacementId, "rewardedVideo");
    EXPECT_EQ(network->simplePlacementId, "video");
    EXPECT_EQ(network->bannerPlacementId, "banner");
    EXPECT_EQ(network->androidGameId, "");
    EXPECT_EQ(network->iosGameId, "");
    EXPECT_FALSE(network->debugMode);
    network->ShowInterstitialAd(results.Callback());
    network->ShowRewardedAd(results.Callback());
    EXPECT_EQ(results.seen, (std::vector<AdResult>{AdResult::Failed, AdResult::Failed}));
}

TEST_F(Ads, BannersNeedAProviderThatHasThem) {
    LogCapture log;
    ads->ShowBanner();
    ads->HideBanner();
    EXPECT_EQ(log.CountOf("No video provider defined"), 2);
    EXPECT_TRUE(log.Contains("ShowBanner"));
    EXPECT_TRUE(log.Contains("HideBanner"));
    // Drops the two errors from above, so the counts below cover only the calls made with a
    // provider.
    log.Clear();
    ads->provider = GameObject::Create("Fake", &scene)->AddComponent<FakeAdsProvider>();
    ads->ShowBanner();
    ads->HideBanner();
    // Show and hide together log this once, and neither counts as an error.
    EXPECT_EQ(log.CountOf("Banner ad provider not ready"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Duration 5 shown at real time 100 with the game paused: the finish button appears at 105, not
// before, the gauge shows the progress, and Finish reports Finished and hides the placeholder.
TEST_F(Ads, ARewardedPlaceholderPlaysInRealTimeWhileTheGameIsPausedAndFinishes) {
    auto* fake = GameObject::Create("Fake", &scene)->AddComponent<FakeAdsProvider>();
    ads->provider = fake;
    fake->fakeRewardedVideoAdObj = Placeholder("Rewarded", 5.f, false);
    ASSERT_TRUE(ads->RewardedVideoReady());
    // Readiness is judged per kind: only the rewarded placeholder is set.
    EXPECT_FALSE(fake->InterstitialReady());
    UIFakeVideoAd* ad = fake->fakeRewardedVideoAdObj.get();

    // Starting at 100 shows that progress is measured from the moment of Show; measured from zero,
    // a 5 s video would already be over.
    Time::Mutable().unscaledTime = 100.f;
    ads->ShowRewardedAd(results.Callback());
    EXPECT_TRUE(ad->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(ad->startTime, 100.f);
    EXPECT_FALSE(ad->finishButton->activeSelf());
    EXPECT_FLOAT_EQ(ad->gaugeImage->fillAmount(), 0.f);

    // Half of the 5 s has passed, so the gauge stands at 2.5 / 5 = 0.5.
    PausedSeconds(2.5f);
    EXPECT_FLOAT_EQ(Time::time(), 0.f) << "the game's clock stood still";
    EXPECT_NEAR(ad->gaugeImage->fillAmount(), 0.5f, 1e-3f);
    EXPECT_FALSE(ad->finishButton->activeSelf());
    // 2.5 + 2.375 = 4.875 s, one frame short of the end. Eighths are exact in a float, so the next
    // frame lands on 5 s precisely and tests the boundary itself.
    PausedSeconds(2.375f);
    EXPECT_FALSE(ad->finishButton->activeSelf()) << "real time 104.875";
    PausedSeconds(0.125f);
    EXPECT_TRUE(ad->finishButton->activeSelf()) << "real time 105";
    PausedSeconds(1.f);
    EXPECT_TRUE(ad->finishButton->activeSelf()) << "and from then on";
    EXPECT_TRUE(results.seen.empty()) << "nothing reported while it plays";

    // With canSkip false, Skip neither reports nor hides, and the later Finish still works.
    ad->Skip();
    EXPECT_TRUE(results.seen.empty()) << "a rewarded placeholder cannot be skipped";
    EXPECT_TRUE(ad->gameObject()->activeSelf());
    ad->Finish();
    EXPECT_EQ(results.seen, std::vector<AdResult>{AdResult::Finished});
    EXPECT_FALSE(ad->gameObject()->activeSelf());
}

TEST_F(Ads, ASkippableInterstitialReportsSkippedAndEachShowReplacesTheCallback) {
    auto* fake = GameObject::Create("Fake", &scene)->AddComponent<FakeAdsProvider>();
    ads->provider = fake;
    fake->fakeVideoAdObj = Placeholder("Interstitial", 5.f, true);
    UIFakeVideoAd* ad = fake->fakeVideoAdObj.get();
    Results first;
    ads->ShowVideoAd(first.Callback());
    // The first ad is still on screen. The placeholder holds one callback, so the first caller
    // never hears of a result.
    ads->ShowVideoAd(results.Callback());
    PausedSeconds(1.f);
    ad->Skip();
    EXPECT_TRUE(first.seen.empty()) << "replaced by the second show";
    EXPECT_EQ(results.seen, std::vector<AdResult>{AdResult::Skipped});
    EXPECT_FALSE(ad->gameObject()->activeSelf());
}

// The authored placeholder: its finish button appears after the duration (real time, game
// paused) and a press on it ends the video as Finished.
TEST_F(Ads, TheAuthoredPlaceholderFinishesFromItsFinishButton) {
    GameObject* tmpl = Prefabs::Load("ui/ads/FakeAdVideo.json");
    ASSERT_TRUE(tmpl);
    GameObject* go = Instantiate(*tmpl);
    ASSERT_TRUE(go);
    EXPECT_FALSE(go->activeSelf()) << "hidden until shown";
    auto* ad = go->GetComponent<UIFakeVideoAd>();
    ASSERT_TRUE(ad);
    ASSERT_TRUE(ad->gaugeImage);
    ASSERT_TRUE(ad->finishButton);
    ad->Show(results.Callback());
    PausedSeconds(ad->duration * 0.5f);
    // The authored duration need not be a multiple of 1/8 s, so half of it may be rounded by part
    // of a frame; the tolerance covers that.
    EXPECT_NEAR(ad->gaugeImage->fillAmount(), 0.5f, 0.02f);
    EXPECT_FALSE(ad->finishButton->activeInHierarchy());
    // Rounding can lose up to 1/16 s in each half, 1/8 s in total, and the extra frame makes up
    // for it, so the full duration has passed.
    PausedSeconds(ad->duration * 0.5f + 0.125f);
    ASSERT_TRUE(ad->finishButton->activeInHierarchy());
    auto* button = ad->finishButton->GetComponent<ui::Button>();
    ASSERT_TRUE(button);
    // Presses the button instead of calling Finish, so the test also fails if the prefab's button
    // is not connected.
    button->Press();
    EXPECT_EQ(results.seen, std::vector<AdResult>{AdResult::Finished});
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace

namespace {
// Compares addresses only and does not look into the ad.
bool Listed(const UIFakeVideoAd* ad) {
    const auto& shown = UIFakeVideoAd::Shown();
    return std::find(shown.begin(), shown.end(), ad) != shown.end();
}
}  // namespace

// A placeholder is among the shown ones from its Show to its close, and only while it is on the
// screen: not under a hidden parent, not once destroyed.
TEST_F(Ads, APlaceholderIsListedAsShownWhileOnTheScreen) {
    UIFakeVideoAd* ad = Placeholder("Video", 1.f, true);
    EXPECT_FALSE(Listed(ad));
    ad->Show(results.Callback());
    EXPECT_TRUE(Listed(ad));
    ad->Skip();
    EXPECT_FALSE(Listed(ad));

    GameObject* screen = GameObject::Create("Screen", &scene);
    ad->transform()->SetParent(screen->transform());
    // Hidden before Show, so the ad becomes active itself but not on the screen.
    screen->SetActive(false);
    ad->Show(results.Callback());
    EXPECT_FALSE(Listed(ad)) << "its parent is hidden";
    // No second Show is needed: the ad is listed again as soon as its parent is visible.
    screen->SetActive(true);
    EXPECT_TRUE(Listed(ad));
    // Destroyed while shown, without Finish or Skip. The list is static, so a pointer left in it
    // would dangle and reach later tests.
    Scene::DestroyImmediate(ad->gameObject());
    EXPECT_TRUE(UIFakeVideoAd::Shown().empty());
}
