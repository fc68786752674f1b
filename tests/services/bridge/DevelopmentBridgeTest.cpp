/*
 * Checks that requests made through the bridge play placeholder ads in a developer's build, while
 * the other build keeps the adapter's own answers. The fixture wires two inactive objects; SetUp
 * wakes the services, and Run wakes the ads object once the build has been chosen. A request then
 * passes the feature gate for the current cohort and reaches the fake provider's placeholder, and
 * closing that placeholder sends the answer back to the caller's callback. Time, preferences, the
 * data folder and the editor flag are shared by the whole process, so the fixture resets them
 * around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/TempFolder.h"
#include "services/RecordingSdks.h"
#include "services/abtests/ABFeaturesController.h"
#include "services/abtests/ToolkitABCohortProvider.h"
#include "services/ads/AdsController.h"
#include "services/ads/FakeAdsProvider.h"
#include "services/ads/UIFakeVideoAd.h"
#include "services/bridge/ABFeatures.h"
#include "services/bridge/DevelopmentBridge.h"
#include "services/bridge/MetaZandle.h"
#include "toolkit/base/PlayMode.h"

using namespace lapline;

namespace {

// The scene's wiring: the bridge (cohort provider, features, MetaZandle), the ad layer with the
// fake provider's two placeholders, and the development bridge between them. Rewarded videos
// and interstitials are on for cohort "AdsOn" only.
class DevelopmentBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        DataDir::SetOverride(data.Path());
        PlayerPrefs::Reset();
        GameObject* services = GameObject::Create("Services", &scene);
        // Components are added and wired while the object is inactive, so they wake together at
        // SetActive(true) with their references already set.
        services->SetActive(false);
        provider = services->AddComponent<ToolkitABCohortProvider>();
        provider->cohortsDef = std::make_shared<ABCohortsDef>();
        provider->cohortsDef->cohortPercentageChance = 0.5f;
        provider->cohortsDef->cohorts = {"AdsOn"};
        features = services->AddComponent<ABFeaturesController>();
        features->cohortProvider = provider;
        features->def = std::make_shared<ABFeaturesDef>();
        for (const std::string* key : {&ABFeatures::Ads_Rewarded, &ABFeatures::Ads_Interstitials})
            features->def->features.push_back(ABFeature{*key, false, {{"AdsOn", true}}});
        bridge = services->AddComponent<MetaZandle>();
        bridge->cohortProvider = provider;
        services->SetActive(true);

        // This object is still inactive when SetUp ends; Run activates it.
        GameObject* adsObject = GameObject::Create("Ads", &scene);
        adsObject->SetActive(false);
        fake = adsObject->AddComponent<FakeAdsProvider>();
        // Only the interstitial may be skipped from the start, so a test of the rewarded one has
        // to let its five seconds pass or set canSkip itself.
        fake->fakeVideoAdObj = Placeholder("Interstitial", true);
        fake->fakeRewardedVideoAdObj = Placeholder("Rewarded", false);
        ads = adsObject->AddComponent<AdsController>();
        ads->provider = fake;
        dev = adsObject->AddComponent<DevelopmentBridge>();
        dev->bridge = bridge;
        dev->ads = ads;
    }
    // The scene goes first, so its components are destroyed while the settings they ran with are
    // still in place.
    void TearDown() override {
        scene.Clear();
        PlayMode::SetEditor(false);
        PlayerPrefs::Reset();
        DataDir::SetOverride("");
        Time::Reset();
    }
    // The object starts inactive, because the tests read its active state as "this ad is on
    // screen".
    UIFakeVideoAd* Placeholder(const std::string& name, bool canSkip) {
        GameObject* go = GameObject::Create(name, &scene);
        go->SetActive(false);
        auto* ad = go->AddComponent<UIFakeVideoAd>();
        ad->duration = 5.f;
        ad->canSkip = canSkip;
        ad->finishButton = GameObject::Create("Finish", go->transform());
        return ad;
    }
    // Starts the scene's objects in the given build.
    void Run(bool developerBuild) {
        // The flag must be set before the ads object wakes, since it decides whether the
        // development bridge installs itself.
        PlayMode::SetEditor(developerBuild);
        ads->gameObject()->SetActive(true);
        // One frame lets the newly woken components start before the test looks at them.
        engine.Frame(1.f / 60.f);
    }
    // The cache is cleared after the change, because features already resolved for the former
    // cohort could otherwise be answered again.
    void SetCohort(const std::string& cohort) {
        provider->SetPlayerCohort(cohort);
        features->ClearCache();
    }
    // Runs steps of 0.1 s. The added half rounds to the nearest count: 5.1 gives 51 frames even if
    // the float product lands just under 51.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 10.f + 0.5f); ++i) engine.Frame(0.1f);
    }
    UIFakeVideoAd* Rewarded() { return fake->fakeRewardedVideoAdObj.get(); }
    UIFakeVideoAd* Interstitial() { return fake->fakeVideoAdObj.get(); }

    TempFolder data;
    RecordingSdks sdks;
    // Members are built in declaration order, so the scene must stay above the engine that takes
    // it in its constructor.
    Scene scene{"dev bridge"};
    Engine engine{scene};
    ToolkitABCohortProvider* provider = nullptr;
    ABFeaturesController* features = nullptr;
    MetaZandle* bridge = nullptr;
    FakeAdsProvider* fake = nullptr;
    AdsController* ads = nullptr;
    DevelopmentBridge* dev = nullptr;
};

TEST_F(DevelopmentBridgeTest, TheShippedBuildKeepsThePublishersAnswers) {
    Run(false);
    EXPECT_FALSE(dev->IsInstalled());
    SetCohort("AdsOn");
    EXPECT_FALSE(bridge->IsRewardedVideoAvailable()) << "no rewarded video, so no revive and no gauge";
    // Capture begins after the availability query, so the count below covers the request alone.
    LogCapture log;
    int granted = 0;
    bridge->ShowRewardedVideo([&](bool reward) { granted += reward ? 1 : 0; }, "Revive");
    // Availability is denied, yet a request made anyway is granted once, during the call itself
    // and with no frame run.
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(log.CountOf("lapline::BrelvikAdapter : ShowRewardedVideo is not supported"), 1);
    EXPECT_FALSE(Rewarded()->gameObject()->activeSelf());
}

// The revive's request under --dev: available, the placeholder plays, and the reward comes with
// the completion callback once the video has been watched to its end and closed.
TEST_F(DevelopmentBridgeTest, TheDevelopmentBridgePlaysARewardedVideoToItsCompletionCallback) {
    Run(true);
    ASSERT_TRUE(dev->IsInstalled());
    SetCohort("AdsOn");
    EXPECT_TRUE(bridge->IsRewardedVideoAvailable());
    std::vector<bool> answers;
    Time::SetTimeScale(0.f);  // a screen may pause the race behind the offer
    bridge->ShowRewardedVideo([&](bool reward) { answers.push_back(reward); }, "Revive");
    EXPECT_TRUE(Rewarded()->gameObject()->activeSelf());
    EXPECT_TRUE(answers.empty()) << "nothing before the video is over";
    // The time scale is still zero, so the video has to count unscaled time. 5.1 s goes one step
    // past its duration of 5 s, by which time the finish button must be showing.
    Seconds(5.1f);
    ASSERT_TRUE(Rewarded()->finishButton->activeSelf());
    // Closing the ad both answers the callback and hides the placeholder, with no further frame
    // needed.
    Rewarded()->Finish();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(Rewarded()->gameObject()->activeSelf());

    // Not watched to the end: no reward.
    Rewarded()->canSkip = true;
    bridge->ShowRewardedVideo([&](bool reward) { answers.push_back(reward); }, "multiplyCoins");
    // Skipped before any frame has run; the callback is still called, with false.
    Rewarded()->Skip();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    // No placeholder: none available, and a request anyway grants nothing.
    fake->fakeRewardedVideoAdObj = nullptr;
    EXPECT_FALSE(bridge->IsRewardedVideoAvailable());
    bridge->ShowRewardedVideo([&](bool reward) { answers.push_back(reward); }, "Revive");
    // The third answer shows that a request with nothing to play still calls back, so a caller
    // waiting for its answer is not left hanging.
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
}

TEST_F(DevelopmentBridgeTest, TheFeaturesStillGateTheDevelopmentAds) {
    Run(true);
    // "Control" has no entry of its own in the feature definitions, so both features take their
    // default of false.
    SetCohort("Control");
    EXPECT_FALSE(bridge->IsRewardedVideoAvailable()) << "Ads_Rewarded is off for this cohort";
    int completed = 0;
    bridge->ShowInterstitial([&] { ++completed; });
    EXPECT_EQ(completed, 1) << "Ads_Interstitials off: completed at once";
    EXPECT_FALSE(Interstitial()->gameObject()->activeSelf());

    SetCohort("AdsOn");
    bridge->ShowInterstitial([&] { ++completed; });
    EXPECT_TRUE(Interstitial()->gameObject()->activeSelf());
    EXPECT_EQ(completed, 1) << "completes when the interstitial is closed";
    Seconds(1.f);
    // One second is well short of the five, but this placeholder allows a skip. For an
    // interstitial a skip counts as completion, and the count goes from 1 to 2.
    Interstitial()->Skip();
    EXPECT_EQ(completed, 2);
}

TEST_F(DevelopmentBridgeTest, ABridgeThatWakesAfterTheDevelopmentBridgeIsWrappedAtStart) {
    // The development bridge comes first in the scene: it waits for the bridge's own adapter.
    scene.Clear();
    // Clearing the scene destroyed what SetUp built, so the fixture's component pointers must not
    // be used from here on; the test works with its own locals.
    PlayMode::SetEditor(true);
    GameObject* first = GameObject::Create("Dev", &scene);
    first->SetActive(false);
    auto* early = first->AddComponent<DevelopmentBridge>();
    GameObject* services = GameObject::Create("Services", &scene);
    services->SetActive(false);
    auto* later = services->AddComponent<MetaZandle>();
    early->bridge = later;
    first->SetActive(true);
    EXPECT_FALSE(early->IsInstalled());
    services->SetActive(true);
    // The bridge is awake by now, and this frame gives the waiting component its chance to
    // install.
    engine.Frame(1.f / 60.f);
    EXPECT_TRUE(early->IsInstalled());
}

}  // namespace
