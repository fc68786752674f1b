#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lapline {

// The game's one interface to its publisher's services: A/B cohorts, ads, GDPR consent and
// game reports. Every callback runs on the main thread, before the operation returns.
class IZandle {
public:
    virtual ~IZandle() = default;

    virtual std::vector<std::string> GetAbTests() = 0;
    virtual std::string GetPlayerCohort() = 0;
    // None forgets the player's cohort.
    virtual void SetPlayerCohort(std::optional<std::string> cohortName) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    // `callback(true)` grants the reward; `rewardedType` names it ("Revive", "multiplyCoins").
    virtual void ShowRewardedVideo(std::function<void(bool)> callback,
                                   std::optional<std::string> rewardedType = std::nullopt) = 0;
    virtual void ShowInterstitial(std::function<void()> onComplete) = 0;
    // `levelNumber` is the level's tracking name ("level_1" for the first level).
    virtual void OnGameStarted(const std::string& levelNumber) = 0;
    virtual void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) = 0;
    // `gdprApplicabilityCallback(true)` when GDPR applies to this player.
    virtual void RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) = 0;
    virtual void ShowGDPRSettings() = 0;
    virtual void ShowGDPRBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void ShowCrossPromo() = 0;
    virtual void HideCrossPromo() = 0;

    // The implementation's full type name, for error messages.
    virtual const char* FullTypeName() const = 0;
};

}  // namespace lapline
