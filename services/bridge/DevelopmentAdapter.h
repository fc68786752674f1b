#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "services/bridge/IZandle.h"

namespace lapline {

class AdsController;

// The developer's publisher services: the adapter it wraps answers everything except the ads,
// which play through the toolkit's ad layer (its fake provider's placeholders), so the offers
// that need a rewarded video can be played end to end. A rewarded video is available when the
// ad layer has one ready; it grants the reward only when watched to the end. An interstitial
// completes when its placeholder is closed, not before the call returns.
class DevelopmentAdapter final : public IZandle {
public:
    DevelopmentAdapter(std::unique_ptr<IZandle> wrapped, AdsController* ads);

    std::vector<std::string> GetAbTests() override;
    std::string GetPlayerCohort() override;
    void SetPlayerCohort(std::optional<std::string> cohortName) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(std::function<void(bool)> callback,
                           std::optional<std::string> rewardedType = std::nullopt) override;
    void ShowInterstitial(std::function<void()> onComplete) override;
    void OnGameStarted(const std::string& levelNumber) override;
    void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) override;
    void RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) override;
    void ShowGDPRSettings() override;
    void ShowGDPRBanner() override;
    void ShowBanner() override;
    void ShowCrossPromo() override;
    void HideCrossPromo() override;
    const char* FullTypeName() const override { return "lapline::DevelopmentAdapter"; }

private:
    std::unique_ptr<IZandle> wrapped;
    Ref<AdsController> ads;
};

}  // namespace lapline
