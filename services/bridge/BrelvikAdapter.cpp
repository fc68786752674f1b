/*
 * Answers the publisher interface with what the SDK offers: game reports are forwarded to it,
 * cohort calls go to the cohort provider, and the remaining calls get fixed answers. The
 * constructor initialises the social SDK and hands the provider two static functions that load and
 * save the cohort under one preference key. From then on the provider does the storing, and this
 * adapter only passes calls on.
 */
#include "services/bridge/BrelvikAdapter.h"

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "services/bridge/IPublisherSdk.h"
#include "services/bridge/ISocialSdk.h"
#include "services/bridge/MetaZandle.h"
#include "services/bridge/OutsideSdks.h"

namespace lapline {

BrelvikAdapter::BrelvikAdapter(ToolkitABCohortProvider* provider) {
    // This comes before the provider check, so the social SDK is initialised even when there is no
    // provider.
    OutsideSdks::Social().Init();
    cohortProvider = provider;
    if (!provider) {
        Log::Error("BrelvikAdapter has no cohort provider: the player's cohort is unknown");
        return;
    }
    provider->Setup(&GetSavedCohortDelegate, &SaveCohortDelegate);
}

// The provider is looked up on each call and may be null; callers then return an empty result or
// drop the change, after the error logged here.
ToolkitABCohortProvider* BrelvikAdapter::Provider() const {
    ToolkitABCohortProvider* p = cohortProvider.get();
    if (!p) Log::Error("BrelvikAdapter has no cohort provider");
    return p;
}

std::vector<std::string> BrelvikAdapter::GetAbTests() {
    auto* p = Provider();
    return p ? p->GetAvailableCohorts() : std::vector<std::string>{};
}

std::string BrelvikAdapter::GetPlayerCohort() {
    auto* p = Provider();
    return p ? p->GetPlayerCohort() : std::string();
}

void BrelvikAdapter::SetPlayerCohort(std::optional<std::string> cohortName) {
    if (auto* p = Provider()) p->SetPlayerCohort(std::move(cohortName));
}

bool BrelvikAdapter::IsRewardedVideoAvailable() { return false; }

void BrelvikAdapter::ShowRewardedVideo(std::function<void(bool)> callback, std::optional<std::string>) {
    MetaZandle::LogError("ShowRewardedVideo is not supported");
    // The error is logged, yet the callback still gets true, so a caller waiting for the answer
    // goes on with the reward granted.
    if (callback) callback(true);
}

void BrelvikAdapter::ShowInterstitial(std::function<void()> onComplete) {
    // The callback runs before this call returns, so code placed after the call runs after the
    // completion.
    if (onComplete) onComplete();
}

void BrelvikAdapter::OnGameStarted(const std::string& levelNumber) {
    OutsideSdks::Publisher().ReportGameStarted(levelNumber);
}

void BrelvikAdapter::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) {
    OutsideSdks::Publisher().ReportGameFinished(levelComplete, score, levelNumber);
}

void BrelvikAdapter::RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) {
    if (gdprApplicabilityCallback) gdprApplicabilityCallback(false);
}

void BrelvikAdapter::ShowGDPRSettings() { MetaZandle::LogError("Trying to show GDPR settings is not supported."); }

void BrelvikAdapter::ShowGDPRBanner() {}
void BrelvikAdapter::ShowBanner() {}
void BrelvikAdapter::ShowCrossPromo() {}
void BrelvikAdapter::HideCrossPromo() {}

std::string BrelvikAdapter::GetSavedCohortDelegate() { return PlayerPrefs::GetString(CURRENT_COHORT_SAVE_KEY, ""); }

void BrelvikAdapter::SaveCohortDelegate(const std::string& currentCohort) {
    PlayerPrefs::SetString(CURRENT_COHORT_SAVE_KEY, currentCohort);
}

}  // namespace lapline
