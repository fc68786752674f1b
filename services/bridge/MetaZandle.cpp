/*
 * Fronts the publisher adapter for the rest of the game, adding the A/B feature gates and the
 * analytics events. Calls reach the adapter through Source, which builds a BrelvikAdapter if none
 * exists yet. Interstitials, banners and cross-promotion are checked against the feature table
 * before the adapter is asked, and finished or started games go first to the adapter and then to
 * the analytics SDK. Awake registers the instance, builds the adapter and passes on the build
 * identifier.
 */
#include "services/bridge/MetaZandle.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "services/abtests/ABFeaturesController.h"
#include "services/bridge/ABFeatures.h"
#include "services/bridge/BrelvikAdapter.h"
#include "services/bridge/IAnalyticsSdk.h"
#include "services/bridge/OutsideSdks.h"
#include "toolkit/base/VersionUtils.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(MetaZandle)

namespace {
// Truncation toward zero; a score beyond the 32-bit range saturates instead of being undefined
// (a 32-bit score of 2^31 − 1 becomes the float 2^31, one past the range), and NaN counts 0.
int TruncateScore(float score) {
    // NaN fails both range comparisons below, so it has to be caught before the cast.
    if (std::isnan(score)) return 0;
    // The largest float below 2^31 is 2147483520, so whatever passes this test fits in an int.
    if (score >= 2147483648.f) return std::numeric_limits<std::int32_t>::max();
    if (score <= -2147483648.f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<int>(score);
}
}  // namespace

void MetaZandle::LogError(const std::string& error) {
    MetaZandle* registered = Instance();
    // The name is that of the bridge's current adapter, not of the caller: a message from a
    // wrapped BrelvikAdapter carries the wrapper's name.
    const std::string typeName = registered ? registered->Source().FullTypeName() : "lapline::BrelvikAdapter";
    Log::Error(typeName + " : " + error);
}

void MetaZandle::Awake() {
    // The first bridge to awake stays registered; a later one only warns, but still builds an
    // adapter of its own.
    if (instance) {
        Log::Warning(std::string("There is more than one instance of type lapline::") + StaticTypeName());
    } else {
        instance = this;
    }
    // This replaces whatever adapter was there, including one built early by Source, so a wrapper
    // has to be installed after Awake.
    source = std::make_unique<BrelvikAdapter>(cohortProvider.get());
    auto version = VersionUtils::GetVersionData();
    if (!version) {
        Log::Warning("No version record \"" + std::string(VersionUtils::VersionDataPath) +
                     "\" among the resources: the analytics SDK gets no build identifier");
        // Only the build identifier is skipped, as the adapter is already in place.
        return;
    }
    OutsideSdks::Analytics().SetBuildAllPlatforms(version->GetVersionName());
}

IZandle& MetaZandle::Source() {
    // Used before Awake (by a component created earlier in the same scene): build it now.
    if (!source) source = std::make_unique<BrelvikAdapter>(cohortProvider.get());
    return *source;
}

// Without a feature controller each feature counts as inactive, which turns the gated ads off.
bool MetaZandle::FeatureActive(const std::string& id) {
    ABFeaturesController* features = ABFeaturesController::Instance();
    if (!features) {
        Log::Error("MetaZandle: no ABFeaturesController in the scene, \"" + id + "\" is inactive");
        return false;
    }
    return features->IsFeatureActive(id);
}

std::vector<std::string> MetaZandle::GetAbTests() { return Source().GetAbTests(); }
std::string MetaZandle::GetPlayerCohort() { return Source().GetPlayerCohort(); }
void MetaZandle::SetPlayerCohort(std::optional<std::string> cohortName) { Source().SetPlayerCohort(std::move(cohortName)); }

bool MetaZandle::IsRewardedVideoAvailable() {
    // The feature is tested first, so the adapter is not asked while rewarded ads are off.
    return FeatureActive(ABFeatures::Ads_Rewarded) && Source().IsRewardedVideoAvailable();
}

// There is no feature check here: the gate is in IsRewardedVideoAvailable, which callers must ask
// before they offer a video.
void MetaZandle::ShowRewardedVideo(std::function<void(bool)> callback, std::optional<std::string> rewardedType) {
    Source().ShowRewardedVideo(std::move(callback), std::move(rewardedType));
}

void MetaZandle::ShowInterstitial(std::function<void()> onComplete) {
    if (FeatureActive(ABFeatures::Ads_Interstitials)) {
        Source().ShowInterstitial(std::move(onComplete));
    } else if (onComplete) {
        // The completion still runs when interstitials are off, because the caller's flow
        // continues from it.
        onComplete();
    }
}

void MetaZandle::ShowBanner() {
    if (FeatureActive(ABFeatures::Ads_Banner)) Source().ShowBanner();
}

void MetaZandle::ShowCrossPromo() {
    if (FeatureActive(ABFeatures::Ads_Cross_Promotion)) Source().ShowCrossPromo();
}

// Both calls end here and do not reach the adapter.
void MetaZandle::HideCrossPromo() {}
void MetaZandle::ShowGDPRBanner() {}

void MetaZandle::RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) {
    Source().RequestGdprApplicability(std::move(gdprApplicabilityCallback));
}

void MetaZandle::ShowGDPRSettings() { Source().ShowGDPRSettings(); }

void MetaZandle::OnGameStarted(const std::string& levelNumber) {
    Source().OnGameStarted(levelNumber);
    // The adapter gets the level's name, while analytics gets the fixed progression "game" for
    // every level.
    OutsideSdks::Analytics().AddProgressionEvent(ProgressionStatus::Start, "game");
}

void MetaZandle::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) {
    Source().OnGameFinished(levelComplete, score, levelNumber);
    // A win with score 1234.9 is sent as Complete with 1234, while the adapter above received the
    // untruncated float.
    OutsideSdks::Analytics().AddProgressionEvent(levelComplete ? ProgressionStatus::Complete : ProgressionStatus::Fail,
                                                 "game", TruncateScore(score));
}

}  // namespace lapline
