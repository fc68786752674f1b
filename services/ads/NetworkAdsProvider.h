#pragma once
#include <string>

#include "services/ads/IAdsProvider.h"

namespace lapline {

// The place for an ad network. None is connected: it has no ads, and every request fails at once.
// The placements and game identifiers are the network's configuration.
class NetworkAdsProvider : public IAdsProvider {
    LAPLINE_COMPONENT(NetworkAdsProvider, IAdsProvider)
public:
    std::string rewardedPlacementId = "rewardedVideo";
    std::string simplePlacementId = "video";
    std::string bannerPlacementId = "banner";
    std::string androidGameId;
    std::string iosGameId;
    bool debugMode = false;

    bool InterstitialReady() override { return false; }
    void ShowInterstitialAd(AdCallback callback) override;
    bool RewardedReady() override { return false; }
    void ShowRewardedAd(AdCallback callback) override;

    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
