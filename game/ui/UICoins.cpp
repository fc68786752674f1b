/*
 * Keeps the coin counter in step with the saved total and flies coins to it on a win. Setup
 * subscribes to the application and its core game; a win reaches OnWinCurrency, which starts one
 * PopCoin coroutine per coin with growing delays. Each coin reports its landing through a handler
 * of its own, which leads to PlayCoinArrived and onCollectCoinDone. The flights only show a win:
 * the total comes from the application.
 */
#include "game/ui/UICoins.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "toolkit/audio/SFXInstance.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIMoveToTarget.h"
#include "toolkit/ui/UIUtils.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UICoins);

void UICoins::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("coinsCounter", coinsCounter);
    v("poppingCurrencyPrefab", poppingCurrencyPrefab);
    v("currencyTargetPos", currencyTargetPos);
    v("poppingCont", poppingCont);
    v("minPoppinCoinDT", minPoppinCoinDT);
    v("maxPoppingCoinGroupDuration", maxPoppingCoinGroupDuration);
    v("maxPoppingCoinGroupDelta", maxPoppingCoinGroupDelta);
    v("collectCoinSFX", collectCoinSFX);
    v("collectCoinDoneSFX", collectCoinDoneSFX);
    v("coinScaleRestart", coinScaleRestart);
}

void UICoins::Setup(AppController* app) {
    // Must come before appController changes, because Unsubscribe reaches the old events through
    // it.
    Unsubscribe();
    appController = app;
    if (!app) {
        Log::Error("UICoins.Setup: no application controller; the coins are not shown");
        return;
    }
    RefreshCurrency();
    if (UIIncrementableCounter* counter = coinsCounter.get()) counter->Init(app->GetCurrencies());
    Ref<UICoins> self(this);
    currenciesSubscription_ = app->onCurrenciesChanged += [self] {
        if (self) self->RefreshCurrency();
    };
    if (CoreController* core = app->coreGame.get()) {
        winSubscription_ = core->currenciesController->onWinCurrencies += [self](int count, Transform* from) {
            if (self) self->OnWinCurrency(count, from);
        };
    } else {
        Log::Error("UICoins.Setup: the application controller has no core controller; no coins will fly");
    }
}

void UICoins::Unsubscribe() {
    if (AppController* app = appController.get()) {
        if (currenciesSubscription_) app->onCurrenciesChanged -= currenciesSubscription_;
        if (CoreController* core = app->coreGame.get(); core && winSubscription_)
            core->currenciesController->onWinCurrencies -= winSubscription_;
    }
    // 0 stands for no subscription, so calling this twice does no harm.
    currenciesSubscription_ = winSubscription_ = 0;
}

void UICoins::OnDestroy() { Unsubscribe(); }

void UICoins::RefreshCurrency() {
    AppController* app = appController.get();
    if (UIIncrementableCounter* counter = coinsCounter.get(); counter && app) counter->SetTargetValue(app->GetCurrencies());
}

void UICoins::OnWinCurrency(int count, Transform* from) {
    float dt = minPoppinCoinDT;
    // With a duration of 1 s and a largest gap of 0.2 s, 4 coins would get 0.25 s and are held to
    // 0.2 s, while 10 coins get 0.1 s. minPoppinCoinDT must not be negative, as std::clamp needs
    // ordered bounds.
    if (count > 1) dt = std::clamp(maxPoppingCoinGroupDuration / static_cast<float>(count), 0.f, minPoppinCoinDT);
    // The source is remembered now: the car may be gone by the time the last coin pops.
    const glm::vec3 source = from ? from->position() : glm::vec3(0.f);
    // The first coin of a group pops exactly at the source; only the later ones are scattered.
    glm::vec3 delta(0.f);
    for (int i = 0; i < count; ++i) {
        const float now = Time::time();
        // With an idle queue at time 10 and dt 0.1, three coins wait 0, 0.1 and 0.2 s and leave
        // the next free time at 10.3. A group won at 10.1 then starts 0.2 s later.
        const float delay = std::max(0.f, nextPoppingCoinMinTime - now);
        StartCoroutine(PopCoin(delay, source, delta));
        const glm::vec3& d = maxPoppingCoinGroupDelta;
        delta = {Random::Range(-d.x, d.x), Random::Range(-d.y, d.y), Random::Range(-d.z, d.z)};
        nextPoppingCoinMinTime = now + delay + dt;
    }
    collectCoinSFX.Play(transform());
    onCollectCoin.Invoke();
}

void UICoins::PlayCoinArrived() {
    const float now = Time::unscaledTime();
    // Measured from the latest arrival, not from the start of the run: with 0.5 s, landings at 3.0
    // and 3.2 share a run, and one at 3.8 starts the scale again.
    if (now - lastArrivalTime_ > coinScaleRestart) arrivedInRun_ = 0;
    lastArrivalTime_ = now;
    if (SFXInstance* sound = collectCoinDoneSFX.Play(transform()))
        sound->RisingPitchShiftingScale(SFXInstance::majorScale, arrivedInRun_);
    ++arrivedInRun_;
}

// The vectors are taken by value because the coroutine resumes after OnWinCurrency has returned.
Coroutine UICoins::PopCoin(float delay, glm::vec3 from, glm::vec3 delta) {
    co_await WaitForSeconds(delay);
    UIMoveToTarget* coin = PoolsManager::InstantiatePrefab(poppingCurrencyPrefab, poppingCont.get());
    if (!coin) co_return;
    // Varies how the curve enters its last key from flight to flight. The tangent is replaced, not
    // added to, so reusing a pooled coin does not build up changes.
    if (auto keys = coin->xCurve.keys(); !keys.empty()) {
        keys.back().inTangent = Random::Range(0.f, 5.f);
        coin->xCurve.SetKeys(std::move(keys));
    }
    coin->target = currencyTargetPos;
    // Placed once switched on and laid out: the first layout of a rectangle puts it where its
    // anchors say, whatever its Transform said before. Its move reads its start at the end of the
    // frame, after this.
    coin->gameObject()->SetActive(true);
    if (auto* rect = coin->gameObject()->GetComponent<ui::RectTransform>()) {
        rect->ForceUpdate();
        UIUtils::AlignToWorldPosition(from + delta, *rect);
    }
    // For this flight only: a copy flies again later with a handler of its own.
    Ref<UICoins> self(this);
    // The handler needs its own id to unsubscribe, but the id exists only once += returns, so both
    // share it through this pointer.
    auto subscription = std::make_shared<std::uint64_t>(0);
    Ref<UIMoveToTarget> flying(coin);
    *subscription = coin->onMoveDone += [self, flying, subscription] {
        if (UIMoveToTarget* c = flying.get()) c->onMoveDone -= *subscription;
        if (!self) return;
        self->PlayCoinArrived();
        self->onCollectCoinDone.Invoke();
    };
    // Started last, with the target, the place and the handler already set.
    coin->StartMove();
}

}  // namespace lapline
