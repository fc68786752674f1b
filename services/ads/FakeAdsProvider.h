#pragma once
#include "engine/core/Ref.h"
#include "services/ads/IAdsProvider.h"
#include "services/ads/UIFakeVideoAd.h"

namespace lapline {

// Ads for development: interstitials and rewarded videos play on full-screen placeholders, each
// ready when its placeholder is set. No banners.
class FakeAdsProvider : public IAdsProvider {
    LAPLINE_COMPONENT(FakeAdsProvider, IAdsProvider)
public:
    Ref<UIFakeVideoAd> fakeVideoAdObj;          // authored, optional: the interstitial's placeholder
    Ref<UIFakeVideoAd> fakeRewardedVideoAdObj;  // authored, optional: the rewarded video's

    bool InterstitialReady() override { return static_cast<bool>(fakeVideoAdObj); }
    void ShowInterstitialAd(AdCallback callback) override;
    bool RewardedReady() override { return static_cast<bool>(fakeRewardedVideoAdObj); }
    void ShowRewardedAd(AdCallback callback) override;

    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
