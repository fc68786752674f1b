/*
 * Decorates another adapter: ad requests go to the ad layer, and everything else is forwarded
 * unchanged to the wrapped adapter. The ad calls turn the layer's AdResult into the callback the
 * interface promises, a reward flag or a plain completion. Each of them also answers when there is
 * no ad layer, so the caller is not left waiting.
 */
#include "services/bridge/DevelopmentAdapter.h"

#include "engine/core/Log.h"
#include "services/ads/AdsController.h"

namespace lapline {

// The wrapped adapter must not be null, since the forwarding methods use it without a check. This
// object owns it, while the ad layer is only referred to.
DevelopmentAdapter::DevelopmentAdapter(std::unique_ptr<IZandle> w, AdsController* a) : wrapped(std::move(w)) {
    ads = a;
}

std::vector<std::string> DevelopmentAdapter::GetAbTests() { return wrapped->GetAbTests(); }
std::string DevelopmentAdapter::GetPlayerCohort() { return wrapped->GetPlayerCohort(); }
void DevelopmentAdapter::SetPlayerCohort(std::optional<std::string> c) { wrapped->SetPlayerCohort(std::move(c)); }

bool DevelopmentAdapter::IsRewardedVideoAvailable() { return ads && ads->RewardedVideoReady(); }

void DevelopmentAdapter::ShowRewardedVideo(std::function<void(bool)> callback, std::optional<std::string> rewardedType) {
    Log::Info("Development rewarded video \"" + rewardedType.value_or("") + "\"");
    if (!ads) {
        Log::Error("DevelopmentAdapter: no ad layer to play the rewarded video; no reward");
        // With no video to watch the answer is false, and it comes before this call returns.
        if (callback) callback(false);
        return;
    }
    // The callback is moved into the closure because the result may arrive after this call has
    // returned. Only Finished grants the reward; Skipped, for example, gives false.
    ads->ShowRewardedAd([callback = std::move(callback)](AdResult result) {
        if (callback) callback(result == AdResult::Finished);
    });
}

void DevelopmentAdapter::ShowInterstitial(std::function<void()> onComplete) {
    if (!ads) {
        Log::Error("DevelopmentAdapter: no ad layer to play the interstitial");
        // Completing at once lets the game go on without the video.
        if (onComplete) onComplete();
        return;
    }
    // Whatever the result, the game goes on once the interstitial is over.
    ads->ShowVideoAd([onComplete = std::move(onComplete)](AdResult) {
        if (onComplete) onComplete();
    });
}

void DevelopmentAdapter::OnGameStarted(const std::string& levelNumber) { wrapped->OnGameStarted(levelNumber); }

void DevelopmentAdapter::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) {
    wrapped->OnGameFinished(levelComplete, score, levelNumber);
}

void DevelopmentAdapter::RequestGdprApplicability(std::function<void(bool)> cb) {
    wrapped->RequestGdprApplicability(std::move(cb));
}

void DevelopmentAdapter::ShowGDPRSettings() { wrapped->ShowGDPRSettings(); }
void DevelopmentAdapter::ShowGDPRBanner() { wrapped->ShowGDPRBanner(); }
void DevelopmentAdapter::ShowBanner() { wrapped->ShowBanner(); }
void DevelopmentAdapter::ShowCrossPromo() { wrapped->ShowCrossPromo(); }
void DevelopmentAdapter::HideCrossPromo() { wrapped->HideCrossPromo(); }

}  // namespace lapline
