/*
 * Runs one showing of the victory screen as a chain of callbacks. Show resets the state and hides
 * the controls, the end of the interstitial leads to ShowContinuesButton, and a tap then leads to
 * Quit, either directly or through DelayQuit. The ad callbacks compare the showing_ they captured
 * with the current one, and collected_ lets only the first way out of a showing go through.
 * OnSetup connects the gauge, whose stop starts MultiplyCurrencies.
 */
#include "game/ui/UIVictory.h"

#include <algorithm>
#include <limits>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/ScoreController.h"
#include "game/ui/UIRanking.h"
#include "game/ui/UIValueForGaugeMultiply.h"
#include "services/abtests/ABFeaturesController.h"
#include "services/bridge/ABFeatures.h"
#include "services/bridge/MetaZandle.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIMenusController.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIVictory);

void UIVictory::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("scoreCounter", scoreCounter);
    v("levelCounter", levelCounter);
    v("best", best);
    v("continueCoins", continueCoins);
    v("continueNoCoins", continueNoCoins);
    v("currencyMultiplierGaugeButton", currencyMultiplierGaugeButton);
    v("collectDuration", collectDuration);
    v("ranking", ranking);
    v.Method("CollectAndContinue", [this] { CollectAndContinue(); });
    v.Method("Continue", [this] { Continue(); });
}

void UIVictory::OnSetup() {
    Ref<UIVictory> self(this);
    if (UIValueForGaugeMultiply* gauge = currencyMultiplierGaugeButton.get()) {
        // The handler holds a Ref and tests it, so a stop raised after this screen is gone is
        // ignored.
        gauge->OnStop += [self](UIValueForGaugeMultiply* stopped) {
            if (self && stopped) self->MultiplyCurrencies(*stopped);
        };
    }
}

CoreController* UIVictory::Core() const {
    const AppController* app = appController.get();
    return app ? app->coreGame.get() : nullptr;
}

std::int32_t UIVictory::Score() const {
    const CoreController* core = Core();
    const ScoreController* score = core ? core->scoreController.get() : nullptr;
    // A missing core or score controller counts as a score of 0, which later brings up the plain
    // continue control.
    const std::int64_t s = score ? score->Score() : 0;
    // Beyond the 32-bit range the score counts as its limit, as the payout does.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void UIVictory::Show() {
    UIMenu::Show();
    // Raised before the callback below captures it: an answer from showing 1 that arrives during
    // showing 2 compares 1 with 2 and stops.
    ++showing_;
    collected_ = false;
    AppController* app = appController.get();
    if (!app) Log::Error("UIVictory on " + gameObject()->name() + " was not set up with the application controller");
    const std::int32_t score = Score();
    if (UIIncrementableCounter* counter = scoreCounter.get()) {
        counter->Init(0);
        counter->SetTargetValue(score);
    }
    // The ways out stay hidden until ShowContinuesButton, so none can be tapped before the
    // interstitial has ended.
    if (UIValueForGaugeMultiply* gauge = currencyMultiplierGaugeButton.get()) gauge->gameObject()->SetActive(false);
    if (continueCoins) continueCoins->SetActive(false);
    if (continueNoCoins) continueNoCoins->SetActive(false);
    if (UIIncrementableCounter* counter = levelCounter.get(); counter && app) counter->Init(app->GetPlayerLevel());
    // Equality counts: with a best of 1200, a score of 1200 shows the badge and 1199 hides it.
    if (best && app) best->SetActive(score >= app->GetBestScore());
    if (UIRanking* r = ranking.get()) {
        if (const CoreController* core = Core()) r->Setup(*core);
    }
    Ref<UIVictory> self(this);
    const std::uint64_t showing = showing_;
    auto onComplete = [self, showing] {
        if (self && self->showing_ == showing) self->ShowContinuesButton();
    };
    if (MetaZandle* bridge = MetaZandle::Instance()) {
        bridge->ShowInterstitial(onComplete);
    } else {
        Log::Warning("UIVictory: no MetaZandle in the scene; no interstitial before the controls");
        // Without the bridge nothing else would call this, and the screen would stay without
        // controls.
        onComplete();
    }
}

void UIVictory::ShowContinuesButton() {
    const std::int32_t s = Score();
    ABFeaturesController* features = ABFeaturesController::Instance();
    MetaZandle* bridge = MetaZandle::Instance();
    // Each pointer is tested before it is used. The feature answers may come from the cache, while
    // the video's availability is asked on each call.
    const bool m = features && features->IsFeatureActive(ABFeatures::Ads_Rewarded, true) &&
                   features->IsFeatureActive(ABFeatures::Multiply_Currencies_Gauge_On_Victory, true) && bridge &&
                   bridge->IsRewardedVideoAvailable();
    if (UIValueForGaugeMultiply* gauge = currencyMultiplierGaugeButton.get()) {
        gauge->gameObject()->SetActive(m);
        if (m) {
            gauge->Setup(s);
            gauge->StartGauge();
        }
    }
    if (continueCoins) continueCoins->SetActive(s > 0);
    if (continueNoCoins) continueNoCoins->SetActive(s == 0);
}

void UIVictory::CollectAndContinue() {
    // One payout per victory: a second tap while the coins fly pays nothing more.
    if (collected_) return;
    // Set before the delay starts, so a rewarded video that ends during it finds the coins taken
    // and pays nothing more.
    collected_ = true;
    if (CoreController* core = Core()) core->WinCurrencies();
    else Log::Error("UIVictory: no core controller to pay the coins");
    // Runs even when there was no core controller to pay, so the player still leaves the screen.
    StartCoroutine(DelayQuit(collectDuration));
}

void UIVictory::Continue() {
    // After a payout DelayQuit is already on its way to Quit, so a tap here must not quit a second
    // time.
    if (collected_) return;
    collected_ = true;
    Quit();
}

void UIVictory::MultiplyCurrencies(UIValueForGaugeMultiply& gauge) {
    MetaZandle* bridge = MetaZandle::Instance();
    if (!bridge) {
        Log::Warning("UIVictory: no MetaZandle in the scene; the coins cannot be multiplied");
        return;
    }
    Ref<UIVictory> self(this);
    const std::uint64_t showing = showing_;
    // collected_ stays false while the video is requested, so an unseen video leaves the continue
    // controls working.
    bridge->ShowRewardedVideo(
        [self, showing](bool seen) {
            UIVictory* victory = self.get();
            // Checked on the answer and not only on the request, because the screen may have gone,
            // been shown again or been collected in between.
            if (!seen || !victory || victory->showing_ != showing || victory->collected_) return;
            victory->collected_ = true;
            const std::int64_t value = victory->currencyMultiplierGaugeButton
                                           ? victory->currencyMultiplierGaugeButton->GetCurrentValue()
                                           : 0;
            if (CoreController* core = victory->Core()) {
                // The value is already multiplied: a score of 250 at multiplier 3 gives 750. It is
                // clamped before narrowing, so 2,000,000,000 at 3 pays the int maximum instead of
                // a wrapped number.
                core->WinCurrenciesRaw(static_cast<int>(std::clamp<std::int64_t>(
                    value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
            }
            victory->StartCoroutine(victory->DelayQuit(victory->collectDuration));
        },
        "multiplyCoins");
}

// Without an application controller the screen still goes on to hide itself.
void UIVictory::Quit() {
    if (AppController* app = appController.get()) app->Quit();
    else Log::Error("UIVictory: no application controller to quit to the main menu");
    // The quit usually brings the main menu back, which hides this screen already.
    if (!IsShown()) return;
    Hide();
}

// With a menu controller, being on its popup stack decides, whatever the object's active flag
// says; the flag counts only without one.
bool UIVictory::IsShown() const {
    const UIMenusController* controller = menuController();
    if (!controller) return gameObject()->activeSelf();
    const auto& stack = controller->popupStack;
    return std::find(stack.begin(), stack.end(), this) != stack.end();
}

Coroutine UIVictory::DelayQuit(float delay) {
    co_await WaitForSecondsRealtime(delay);
    Quit();
}

}  // namespace lapline
