#include "services/ads/FakeAdsProvider.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(FakeAdsProvider)

namespace {
// The facade asks for readiness first; a placeholder gone since then still ends the request.
void ShowOn(UIFakeVideoAd* placeholder, AdCallback callback) {
    if (placeholder) placeholder->Show(std::move(callback));
    else if (callback) callback(AdResult::Failed);
}
}  // namespace

void FakeAdsProvider::ShowInterstitialAd(AdCallback callback) { ShowOn(fakeVideoAdObj.get(), std::move(callback)); }

void FakeAdsProvider::ShowRewardedAd(AdCallback callback) { ShowOn(fakeRewardedVideoAdObj.get(), std::move(callback)); }

void FakeAdsProvider::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("fakeVideoAdObj", fakeVideoAdObj);
    v("fakeRewardedVideoAdObj", fakeRewardedVideoAdObj);
}

}  // namespace lapline
