#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "services/abtests/ToolkitABCohortProvider.h"
#include "services/bridge/IZandle.h"

namespace lapline {

// The scene's publisher bridge, the only way game code reaches ads, cohorts, GDPR and game
// reports. Ad operations are gated by A/B features (ABFeaturesController); game reports also go to
// the analytics SDK as progression events; everything else is forwarded to its adapter.
class MetaZandle : public Behaviour, public IZandle {
    LAPLINE_COMPONENT(MetaZandle, Behaviour)
public:
    // Authored; the same provider as the ABFeaturesController's.
    Ref<ToolkitABCohortProvider> cohortProvider;

    // The registered bridge (the first one created), or null.
    static MetaZandle* Instance() { return instance.get(); }
    // Logs "<adapter type> : <error>" as an error.
    static void LogError(const std::string& error);

    // Registers the instance, builds the adapter and gives the analytics SDK the build identifier.
    void Awake() override;

    std::vector<std::string> GetAbTests() override;
    std::string GetPlayerCohort() override;
    void SetPlayerCohort(std::optional<std::string> cohortName) override;
    // Only when "Ads_Rewarded" is active and the adapter has a video (it never has one).
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(std::function<void(bool)> callback,
                           std::optional<std::string> rewardedType = std::nullopt) override;
    // `onComplete` runs exactly once, whether "Ads_Interstitials" is on or off: before this returns,
    // except with the developer's adapter, where it runs when the placeholder video is closed.
    void ShowInterstitial(std::function<void()> onComplete) override;
    void OnGameStarted(const std::string& levelNumber) override;
    // The progression event carries the score truncated toward zero (saturated to 32 bits).
    void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) override;
    void RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) override;
    void ShowGDPRSettings() override;
    void ShowGDPRBanner() override;
    void ShowBanner() override;
    void ShowCrossPromo() override;
    void HideCrossPromo() override;
    const char* FullTypeName() const override { return "lapline::MetaZandle"; }

    // Replaces the adapter (another publisher back end, or a recording one in tests) and gives
    // back the one it had (null before Awake), so a new adapter can wrap it.
    std::unique_ptr<IZandle> ReplaceSource(std::unique_ptr<IZandle> adapter) {
        std::swap(source, adapter);
        return adapter;
    }

    void Fields(FieldVisitor& v) override {
        Super::Fields(v);
        v("cohortProvider", cohortProvider);
    }

private:
    IZandle& Source();
    static bool FeatureActive(const std::string& id);

    std::unique_ptr<IZandle> source;
    static inline Ref<MetaZandle> instance;
};

}  // namespace lapline
