/*
 * Runs the end-of-game choice between a timed revive offer and the retry controls. Show hides
 * both, plays an interstitial and lets its completion call ShowRespawn, which picks one. Update
 * then counts the offer down and falls back to the retry controls. The bridge's callbacks arrive
 * later, so each carries the number of the showing that started it. The countdown uses unscaled
 * time and does not depend on the game's time scale.
 */
#include "game/ui/UIGameOver.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "services/bridge/MetaZandle.h"
#include "toolkit/ui/UIIncrementableGauge.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIGameOver);

void UIGameOver::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("retryCont", retryCont);
    v("respawnCont", respawnCont);
    v("respawnGauge", respawnGauge);
    v.Method("Revive", [this] { Revive(); });
    v.Method("NoThanks", [this] { NoThanks(); });
    v.Method("Quit", [this] { Quit(); });
}

namespace {
CoreController* CoreOf(const Ref<AppController>& app) { return app ? app->coreGame.get() : nullptr; }
}  // namespace

void UIGameOver::Show() {
    UIMenu::Show();
    // A callback from showing 1 that arrives during showing 2 finds a different number and is
    // ignored.
    ++showing_;
    const CoreController* core = CoreOf(appController);
    if (core && core->def) duration = core->def->maxReviveDuration;
    else Log::Error("UIGameOver on " + gameObject()->name() + " has no core definitions: the revive offer has no length");
    // Neither choice may be used until the interstitial has completed.
    if (retryCont) retryCont->SetActive(false);
    if (respawnCont) respawnCont->SetActive(false);
    Ref<UIGameOver> self(this);
    const std::uint64_t showing = showing_;
    auto onComplete = [self, showing] {
        if (self && self->showing_ == showing) self->ShowRespawn();
    };
    if (MetaZandle* bridge = MetaZandle::Instance()) {
        bridge->ShowInterstitial(onComplete);
    } else {
        Log::Warning("UIGameOver: no MetaZandle in the scene; no interstitial before the controls");
        onComplete();
    }
}

void UIGameOver::ShowRespawn() {
    // The countdown starts here and not in Show, so time spent in the interstitial does not
    // shorten the offer.
    showTime = Time::unscaledTime();
    const CoreController* core = CoreOf(appController);
    MetaZandle* bridge = MetaZandle::Instance();
    // A zero or negative length would divide by nothing below: such an offer is no offer.
    const bool r = core && core->CanRevive() && duration > 0.f && bridge && bridge->IsRewardedVideoAvailable();
    if (retryCont) retryCont->SetActive(!r);
    if (respawnCont) respawnCont->SetActive(r);
    if (UIIncrementableGauge* gauge = respawnGauge.get()) gauge->QuickResetToLevel(0, 1.f);
}

void UIGameOver::Update() {
    GameObject* offer = respawnCont.get();
    if (!offer || !offer->activeSelf()) return;
    // The remaining share of the offer: with a duration of 5 and 2 seconds gone, v is 0.6.
    // ShowRespawn activates the offer only for a positive duration, which keeps this division
    // valid.
    const float v = 1.f - (Time::unscaledTime() - showTime) / duration;
    if (v <= 0.f) {
        offer->SetActive(false);
        if (retryCont) retryCont->SetActive(true);
    } else if (UIIncrementableGauge* gauge = respawnGauge.get()) {
        gauge->SetTargetValue(v, 0);
    }
}

// Revives only after a video seen to the end of the callback's conditions: same showing, and a
// core that still allows it. The callback does not check whether the offer is still up, so a
// countdown that runs out during the video does not cancel the revive.
void UIGameOver::Revive() {
    MetaZandle* bridge = MetaZandle::Instance();
    if (!bridge) {
        Log::Warning("UIGameOver: no MetaZandle in the scene; no revive");
        return;
    }
    Ref<UIGameOver> self(this);
    const std::uint64_t showing = showing_;
    bridge->ShowRewardedVideo(
        [self, showing](bool seen) {
            UIGameOver* menu = self.get();
            if (!seen || !menu || menu->showing_ != showing) return;
            CoreController* core = CoreOf(menu->appController);
            // Once per game, even if the video was asked for twice.
            if (!core || !core->CanRevive()) return;
            core->Revive();
        },
        "Revive");
}

// Makes the same switch as a countdown that runs out; with the offer inactive, Update returns
// early from then on.
void UIGameOver::NoThanks() {
    if (respawnCont) respawnCont->SetActive(false);
    if (retryCont) retryCont->SetActive(true);
}

void UIGameOver::Quit() {
    if (AppController* app = appController.get()) app->Quit();
    else Log::Error("UIGameOver: no application controller to quit to the main menu");
}

}  // namespace lapline
