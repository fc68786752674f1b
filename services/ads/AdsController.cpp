/*
 * Passes ad requests to the provider once it is known to exist and to have an ad ready. For
 * videos, the callback is either moved into the provider or called here with Failed. Banner
 * requests carry no callback, so a refusal is only logged.
 */
#include "services/ads/AdsController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(AdsController)

namespace {
// Calling an empty std::function throws, so a request made without a callback is caught here.
void Report(const AdCallback& callback, AdResult result) {
    if (callback) callback(result);
}
}  // namespace

bool AdsController::CheckProvider() {
    if (provider) return true;
    Log::Error("No video provider defined");
    return false;
}

// When this returns false the callback has already had its Failed, so the caller must return
// without calling it again.
bool AdsController::CheckProvider(const AdCallback& callback) {
    if (CheckProvider()) return true;
    Report(callback, AdResult::Failed);
    return false;
}

void AdsController::ShowVideoAd(AdCallback callback) {
    Log::Info("ShowVideoAd");
    if (!CheckProvider(callback)) return;
    if (provider->InterstitialReady()) {
        // The provider owns the callback from here on; the return keeps the Failed report below
        // from running as well.
        provider->ShowInterstitialAd(std::move(callback));
        return;
    }
    Log::Info("Interstitial ad provider not ready");
    Report(callback, AdResult::Failed);
}

void AdsController::ShowRewardedAd(AdCallback callback) {
    Log::Info("ShowRewardedAd");
    if (!CheckProvider(callback)) return;
    if (provider->RewardedReady()) {
        provider->ShowRewardedAd(std::move(callback));
        return;
    }
    Log::Info("Rewarded ad provider not ready");
    Report(callback, AdResult::Failed);
}

// A missing provider simply counts as not ready and is not logged, unlike in the show requests.
bool AdsController::RewardedVideoReady() { return provider && provider->RewardedReady(); }

bool AdsController::BannerReady() { return provider && provider->BannerReady(); }

void AdsController::ShowBanner() {
    Log::Info("ShowBanner");
    if (!CheckProvider()) return;
    if (provider->BannerReady()) provider->ShowBanner();
    else Log::Info("Banner ad provider not ready");
}

void AdsController::HideBanner() {
    Log::Info("HideBanner");
    // Hiding does not ask BannerReady first, as showing does.
    if (CheckProvider()) provider->HideBanner();
}

void AdsController::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("provider", provider);
    v.Method("ShowVideoAd", [this] { ShowVideoAd([](AdResult) {}); });
    v.Method("ShowRewardedAd", [this] { ShowRewardedAd([](AdResult) {}); });
    v.Method("ShowBanner", [this] { ShowBanner(); });
    v.Method("HideBanner", [this] { HideBanner(); });
}

}  // namespace lapline
