#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "services/abtests/ToolkitABCohortProvider.h"
#include "services/bridge/IZandle.h"

namespace lapline {

// The publisher services on top of the publisher SDK, which serves game reports only: rewarded
// videos are never available (but granted at once when asked for anyway), interstitials complete
// at once, GDPR never applies, and there are no banners or cross-promotion. It owns the stored A/B
// cohort: the cohort provider reads and writes it in the preference store through this adapter.
class BrelvikAdapter final : public IZandle {
public:
    static constexpr const char* CURRENT_COHORT_SAVE_KEY = "Vornak_BrelvikAdapter_Current_Cohort";

    // Initialises the social SDK, then sets the provider up with the stored-cohort functions.
    explicit BrelvikAdapter(ToolkitABCohortProvider* cohortProvider);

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
    const char* FullTypeName() const override { return "lapline::BrelvikAdapter"; }

private:
    // Static: the provider may outlive the adapter, so the functions it keeps hold no adapter.
    static std::string GetSavedCohortDelegate();
    static void SaveCohortDelegate(const std::string& currentCohort);
    ToolkitABCohortProvider* Provider() const;

    Ref<ToolkitABCohortProvider> cohortProvider;
};

}  // namespace lapline
