/*
 * Answers each show request with Failed before returning, so a caller waiting for its callback can
 * carry on. The configuration fields are listed for the visitor, and the show methods do not read
 * them.
 */
#include "services/ads/NetworkAdsProvider.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(NetworkAdsProvider)

void NetworkAdsProvider::ShowInterstitialAd(AdCallback callback) {
    if (callback) callback(AdResult::Failed);
}

void NetworkAdsProvider::ShowRewardedAd(AdCallback callback) {
    if (callback) callback(AdResult::Failed);
}

void NetworkAdsProvider::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("rewardedPlacementId", rewardedPlacementId);
    v("simplePlacementId", simplePlacementId);
    v("bannerPlacementId", bannerPlacementId);
    v("androidGameId", androidGameId);
    v("iosGameId", iosGameId);
    v("debugMode", debugMode);
}

}  // namespace lapline
