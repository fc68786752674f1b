/*
 * Tests what the bridge answers and passes on, with two kinds of adapter behind it. Most tests use
 * the adapter the bridge makes for itself and read the recorded SDK calls, the log or the
 * preference store; the gating tests swap in a fake that counts the calls reaching it. Ad requests
 * meet the feature gate first, so the cohort set through the provider decides whether the adapter
 * hears of them. Waking the bridge already produces SDK calls, so tests that compare later calls
 * empty the list first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/TempFolder.h"
#include "services/RecordingSdks.h"
#include "services/abtests/ABFeaturesController.h"
#include "services/abtests/ToolkitABCohortProvider.h"
#include "services/bridge/ABFeatures.h"
#include "services/bridge/BrelvikAdapter.h"
#include "services/bridge/MetaZandle.h"
#include "toolkit/base/VersionUtils.h"

using namespace lapline;

namespace {
using Calls = std::vector<std::string>;

// An adapter that answers what the test says and counts what reaches it.
class FakeAdapter final : public IZandle {
public:
    // True by default, so a false answer from the bridge can only come from its feature gate.
    bool videoAvailable = true;
    int videoQueries = 0, interstitials = 0, banners = 0, crossPromos = 0;

    std::vector<std::string> GetAbTests() override { return {}; }
    std::string GetPlayerCohort() override { return ""; }
    void SetPlayerCohort(std::optional<std::string>) override {}
    bool IsRewardedVideoAvailable() override { ++videoQueries; return videoAvailable; }
    void ShowRewardedVideo(std::function<void(bool)> cb, std::optional<std::string>) override { cb(false); }
    // Completes inside the call, so the caller's callback has run by the time the bridge returns.
    void ShowInterstitial(std::function<void()> onComplete) override { ++interstitials; onComplete(); }
    void OnGameStarted(const std::string&) override {}
    void OnGameFinished(bool, float, const std::string&) override {}
    void RequestGdprApplicability(std::function<void(bool)> cb) override { cb(true); }
    void ShowGDPRSettings() override {}
    void ShowGDPRBanner() override {}
    void ShowBanner() override { ++banners; }
    void ShowCrossPromo() override { ++crossPromos; }
    void HideCrossPromo() override {}
    const char* FullTypeName() const override { return "FakeAdapter"; }
};

// The bridge as the scene wires it: cohort provider, feature controller and MetaZandle on one
// object, the preference store in a fresh data folder, the outside SDKs recorded. Every ad
// feature is on for cohort "AdsOn" and off otherwise.
class MetaZandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataDir::SetOverride(data.Path());
        PlayerPrefs::Reset();
        go = GameObject::Create("Bridge", &scene);
        go->SetActive(false);
        provider = go->AddComponent<ToolkitABCohortProvider>();
        provider->cohortsDef = std::make_shared<ABCohortsDef>();
        provider->cohortsDef->cohortPercentageChance = 0.5f;
        provider->cohortsDef->cohorts = {"AdsOn"};
        features = go->AddComponent<ABFeaturesController>();
        features->cohortProvider = provider;
        features->def = std::make_shared<ABFeaturesDef>();
        for (const std::string* key : {&ABFeatures::Ads_Rewarded, &ABFeatures::Ads_Interstitials, &ABFeatures::Ads_Banner,
                                       &ABFeatures::Ads_Cross_Promotion}) {
            features->def->features.push_back(ABFeature{*key, false, {{"AdsOn", true}}});
        }
        bridge = go->AddComponent<MetaZandle>();
        bridge->cohortProvider = provider;
        // The bridge wakes here with its provider set, and its first SDK calls are recorded before
        // the test body begins.
        go->SetActive(true);
    }
    // The scene is cleared before the store is reset and the folder override dropped. The
    // temporary folder is a member, so it is removed only after all this.
    void TearDown() override {
        scene.Clear();
        PlayerPrefs::Reset();
        DataDir::SetOverride("");
    }
    // Through the provider: a fake adapter would not pass it on.
    void SetCohort(const std::string& cohort) {
        provider->SetPlayerCohort(cohort);
        features->ClearCache();
    }
    // The reference is taken before the pointer is moved. The bridge owns the fake from then on,
    // so the reference is valid only while the fake stays its source.
    FakeAdapter& UseFakeAdapter() {
        auto fake = std::make_unique<FakeAdapter>();
        FakeAdapter& ref = *fake;
        bridge->ReplaceSource(std::move(fake));
        return ref;
    }

    TempFolder data;
    // Declared before the scene, so the recorder is ready before the bridge wakes and outlives the
    // scene's objects.
    RecordingSdks sdks;
    Scene scene{"bridge"};
    GameObject* go = nullptr;
    ToolkitABCohortProvider* provider = nullptr;
    ABFeaturesController* features = nullptr;
    MetaZandle* bridge = nullptr;
};

TEST_F(MetaZandleTest, CreationInitialisesTheSocialSdkThenSetsTheBuild) {
    auto version = VersionUtils::GetVersionData();
    ASSERT_TRUE(version);
    // The whole list is compared, so both the order and the absence of other calls matter. The
    // version name is read from the project's data, so a new version does not break the test.
    EXPECT_EQ(sdks.calls, (Calls{"social.Init", "analytics.Build " + version->GetVersionName()}));
    EXPECT_EQ(MetaZandle::Instance(), bridge);
}

TEST_F(MetaZandleTest, SecondBridgeWarnsAndTheFirstStaysInstance) {
    LogCapture log;
    auto* go2 = GameObject::Create("Bridge2", &scene);
    go2->SetActive(false);
    auto* second = go2->AddComponent<MetaZandle>();
    second->cohortProvider = provider;
    go2->SetActive(true);
    EXPECT_EQ(log.CountOf("There is more than one instance of type lapline::MetaZandle"), 1);
    EXPECT_EQ(MetaZandle::Instance(), bridge);
    // One call came from the bridge in SetUp and one from this second bridge.
    EXPECT_EQ(std::count(sdks.calls.begin(), sdks.calls.end(), "social.Init"), 2);  // its own adapter
    // The extra bridge still works through its own adapter. "Control" comes first although the
    // cohort definition names only "AdsOn".
    EXPECT_EQ(second->GetAbTests(), (Calls{"Control", "AdsOn"}));
}

TEST_F(MetaZandleTest, CohortIsStoredUnderTheAdaptersKeyAndSurvivesARestart) {
    EXPECT_EQ(bridge->GetAbTests(), (Calls{"Control", "AdsOn"}));
    bridge->SetPlayerCohort("AdsOn");
    EXPECT_EQ(PlayerPrefs::GetString(BrelvikAdapter::CURRENT_COHORT_SAVE_KEY), "AdsOn");
    PlayerPrefs::Reset();  // the store is read again from its file
    // A new adapter over the same provider plays the part of the next launch and has only the
    // stored value to go by.
    BrelvikAdapter restarted(provider);
    EXPECT_EQ(restarted.GetPlayerCohort(), "AdsOn");
    bridge->SetPlayerCohort(std::nullopt);
    // "missing" would come back if the key were gone, so clearing the cohort must leave the key in
    // the store.
    EXPECT_EQ(PlayerPrefs::GetString(BrelvikAdapter::CURRENT_COHORT_SAVE_KEY, "missing"), "");
}

TEST_F(MetaZandleTest, RewardedVideoIsNeverAvailable) {
    for (const char* cohort : {"AdsOn", "Control", ""}) {
        SetCohort(cohort);
        // For "AdsOn" the gate is open, so the refusal is the adapter's own; for "Control" the
        // gate already refuses.
        EXPECT_FALSE(bridge->IsRewardedVideoAvailable()) << "cohort " << cohort;
    }
}

TEST_F(MetaZandleTest, AdFeaturesGateWhatReachesTheAdapter) {
    FakeAdapter& adapter = UseFakeAdapter();
    SetCohort("Control");
    EXPECT_FALSE(bridge->IsRewardedVideoAvailable());
    bridge->ShowBanner();
    bridge->ShowCrossPromo();
    // The fake would have said yes, so a count of zero proves the bridge answered without asking
    // it.
    EXPECT_EQ(adapter.videoQueries, 0);
    // Neither counter can go down, so a sum of zero means that neither call got through.
    EXPECT_EQ(adapter.banners + adapter.crossPromos, 0);

    SetCohort("AdsOn");
    EXPECT_TRUE(bridge->IsRewardedVideoAvailable());
    bridge->ShowBanner();
    bridge->ShowCrossPromo();
    EXPECT_EQ(adapter.videoQueries, 1);
    EXPECT_EQ(adapter.banners, 1);
    EXPECT_EQ(adapter.crossPromos, 1);
}

TEST_F(MetaZandleTest, InterstitialCompletesExactlyOnceBeforeReturning) {
    for (const char* cohort : {"AdsOn", "Control"}) {
        SetCohort(cohort);
        int completed = 0;
        bridge->ShowInterstitial([&] { ++completed; });
        // No frame runs in this fixture, so the completion must have come within the call, whether
        // from the adapter or from the closed gate.
        EXPECT_EQ(completed, 1) << "cohort " << cohort;
    }
    // The loop above cannot tell who completed the request; the fake's counter can. With the
    // feature off it stays at 0, and with it on it reaches 1.
    FakeAdapter& adapter = UseFakeAdapter();
    SetCohort("Control");
    bridge->ShowInterstitial([] {});
    EXPECT_EQ(adapter.interstitials, 0);
    SetCohort("AdsOn");
    bridge->ShowInterstitial([] {});
    EXPECT_EQ(adapter.interstitials, 1);
}

TEST_F(MetaZandleTest, RewardedVideoIsGrantedOnceWithOneError) {
    LogCapture log;
    std::vector<bool> results;
    // The request is made without asking for availability and without choosing a cohort first.
    bridge->ShowRewardedVideo([&](bool granted) { results.push_back(granted); }, "Revive");
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("lapline::BrelvikAdapter : ShowRewardedVideo is not supported"));
}

TEST_F(MetaZandleTest, GdprNeverAppliesAndItsSettingsAreUnsupported) {
    std::vector<bool> answers;
    bridge->RequestGdprApplicability([&](bool applies) { answers.push_back(applies); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    // Three calls follow but one error is expected: only the settings request reports one, while
    // the banner and the cross promotion stay silent at that level.
    LogCapture log;
    bridge->ShowGDPRSettings();
    bridge->ShowGDPRBanner();
    bridge->HideCrossPromo();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("lapline::BrelvikAdapter : Trying to show GDPR settings is not supported."));
}

TEST_F(MetaZandleTest, GameReportsReachThePublisherThenTheAnalyticsSdk) {
    // Drops the calls recorded while the bridge was waking, so the comparison below starts at the
    // first report.
    sdks.calls.clear();
    bridge->OnGameStarted("level_1");
    bridge->OnGameFinished(true, 12.9f, "level_1");
    bridge->OnGameFinished(false, -12.9f, "level_2");
    // Each report goes to the publisher before analytics. The analytics score loses its fraction
    // toward zero: 12.9 gives 12 and -12.9 gives -12, where rounding down would give -13.
    EXPECT_EQ(sdks.calls, (Calls{"publisher.GameStarted level_1", "analytics.Progression Start game",
                                 "publisher.GameFinished true level_1", "analytics.Progression Complete game 12",
                                 "publisher.GameFinished false level_2", "analytics.Progression Fail game -12"}));
    // The fraction survives in these recorded scores, so the cut applies only to the analytics
    // text.
    EXPECT_EQ(sdks.finishedScores, (std::vector<float>{12.9f, -12.9f}));
}

// In C++, converting a float that the integer type cannot hold is undefined, so the limits have to
// be applied before the conversion rather than after it.
TEST_F(MetaZandleTest, ScoresBeyondThe32BitRangeSaturate) {
    sdks.calls.clear();
    // The largest 32-bit score, made a float, is 2^31: one past the range.
    bridge->OnGameFinished(true, static_cast<float>(2147483647), "level_1");
    bridge->OnGameFinished(false, -3e10f, "level_1");
    // Each finished game records two calls, publisher first, so the analytics entries sit at the
    // odd indexes 1 and 3.
    EXPECT_EQ(sdks.calls[1], "analytics.Progression Complete game 2147483647");
    EXPECT_EQ(sdks.calls[3], "analytics.Progression Fail game -2147483648");
}

TEST_F(MetaZandleTest, WithoutAFeatureControllerAdsAreOffAndInterstitialsStillComplete) {
    // The controller is gone at once and the fixture's pointer to it dangles, so SetCohort must
    // not be called after this.
    Scene::DestroyImmediate(features);
    LogCapture log;
    int completed = 0;
    bridge->ShowInterstitial([&] { ++completed; });
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(bridge->IsRewardedVideoAvailable());
    // A lower bound, since each of the two calls above may report the absent controller.
    EXPECT_GE(log.Count(LogLevel::Error), 1);
}

}  // namespace
