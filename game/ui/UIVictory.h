#pragma once
#include <cstdint>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "game/ui/UIMenu.h"

namespace lapline {

class CoreController;
class UIIncrementableCounter;
class UIRanking;
class UIValueForGaugeMultiply;

// The level-cleared screen: counts the score up, flags a new best score, shows the place, shows an
// interstitial, then offers the way out — collect the coins and continue (plain continue when
// there is nothing to collect) and, when rewarded videos are allowed and one is ready, the swinging
// gauge that multiplies the coins for a video. After collecting it waits a moment of real time for
// the coins to fly, then goes back to the main menu.
class UIVictory : public UIMenu {
    LAPLINE_COMPONENT(UIVictory, UIMenu)
public:
    // Authored.
    Ref<UIIncrementableCounter> scoreCounter;  // optional
    Ref<UIIncrementableCounter> levelCounter;  // optional
    Ref<GameObject> best;                      // optional: the new-best-score badge
    Ref<GameObject> continueCoins;             // holds the collect-and-continue control
    Ref<GameObject> continueNoCoins;           // holds the plain continue control
    Ref<UIValueForGaugeMultiply> currencyMultiplierGaugeButton;
    float collectDuration = 0.4f;              // seconds of real time between collecting and leaving
    Ref<UIRanking> ranking;

    void Show() override;
    // For the control in continueCoins.
    void CollectAndContinue();
    // For the control in continueNoCoins.
    void Continue();

    // Whether the coins of this showing have been paid (a second collect pays nothing).
    bool Collected() const { return collected_; }

    void Fields(FieldVisitor& v) override;

protected:
    void OnSetup() override;

private:
    CoreController* Core() const;
    void ShowContinuesButton();
    void MultiplyCurrencies(UIValueForGaugeMultiply& gauge);
    void Quit();
    bool IsShown() const;
    Coroutine DelayQuit(float delay);
    std::int32_t Score() const;

    bool collected_ = false;
    std::uint64_t showing_ = 0;  // counts the showings, so that a late answer of an old one is ignored
};

}  // namespace lapline
