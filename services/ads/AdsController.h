#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "services/ads/AdResult.h"
#include "services/ads/IAdsProvider.h"

namespace lapline {

// The toolkit's ad facade: interstitials, rewarded videos and banners through one exchangeable
// provider. A video request always ends in exactly one call of its callback: with the provider's
// result, or Failed at once when there is no provider or it has no ad ready. Authored UI events
// may call ShowVideoAd, ShowRewardedAd (their results are then dropped), ShowBanner and HideBanner.
class AdsController : public Behaviour {
    LAPLINE_COMPONENT(AdsController, Behaviour)
public:
    Ref<IAdsProvider> provider;  // authored; may be missing

    // An interstitial.
    void ShowVideoAd(AdCallback callback);
    void ShowRewardedAd(AdCallback callback);
    bool RewardedVideoReady();
    bool BannerReady();
    void ShowBanner();
    void HideBanner();

    void Fields(FieldVisitor& v) override;

private:
    bool CheckProvider(const AdCallback& callback);
    bool CheckProvider();
};

}  // namespace lapline
