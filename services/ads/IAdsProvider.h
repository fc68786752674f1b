#pragma once
#include "engine/core/Component.h"
#include "services/ads/AdResult.h"

namespace lapline {

// A source of ads that AdsController shows through: an ad network, or a stand-in. A show operation
// calls its callback once, when the ad is over (or at once when it cannot play).
class IAdsProvider : public Behaviour {
public:
    virtual bool InterstitialReady() = 0;
    virtual void ShowInterstitialAd(AdCallback callback) = 0;
    virtual bool RewardedReady() = 0;
    virtual void ShowRewardedAd(AdCallback callback) = 0;
    // Banners are optional: none unless a provider has them.
    virtual bool BannerReady() { return false; }
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
};

}  // namespace lapline
