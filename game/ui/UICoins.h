#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "toolkit/audio/SFX.h"

namespace lapline::ui {
class RectTransform;
}

namespace lapline {

class AppController;
class Transform;
class UIIncrementableCounter;
class UIMoveToTarget;

// The HUD's coin counter. It shows the saved coin total (counting up when it changes), and for
// every win of coins in a game pops one small coin per coin over the place they come from (the
// player's car, as the camera sees it), spread over a short time and around that place, and flies
// each one to the counter. Coins are pooled copies of poppingCurrencyPrefab.
class UICoins : public Behaviour {
    LAPLINE_COMPONENT(UICoins, Behaviour)
public:
    // Authored.
    Ref<UIIncrementableCounter> coinsCounter;
    Ref<UIMoveToTarget> poppingCurrencyPrefab;
    Ref<ui::RectTransform> currencyTargetPos;  // at the counter, in poppingCont's space
    Ref<Transform> poppingCont;
    float minPoppinCoinDT = 0.f;               // largest gap between two coins of a group
    float maxPoppingCoinGroupDuration = 0.f;   // time over which a group is spread
    glm::vec3 maxPoppingCoinGroupDelta{0.f};   // half-extent of a coin's random offset, world units
    SFX collectCoinSFX;                        // optional: once per group
    SFX collectCoinDoneSFX;                    // optional: at every coin's arrival, a step up the
                                               // major scale from the last arrival's note
    float coinScaleRestart = 0.5f;             // real seconds without an arrival that restart the scale

    Ref<AppController> appController;
    float nextPoppingCoinMinTime = 0.f;  // game time; a new group waits behind the coins queued

    // Raised with the two sounds: when a group starts popping, when a coin reaches the counter.
    Event<> onCollectCoin;
    Event<> onCollectCoinDone;

    // Shows the saved total and listens to the application's coin changes and the core's wins.
    void Setup(AppController* app);
    // Flies `count` coins from `from` to the counter, as a win does, without paying anything.
    void PopCoins(int count, Transform* from) { OnWinCurrency(count, from); }

    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;

private:
    void RefreshCurrency();
    void OnWinCurrency(int count, Transform* from);
    Coroutine PopCoin(float delay, glm::vec3 from, glm::vec3 delta);
    void Unsubscribe();
    void PlayCoinArrived();

    int arrivedInRun_ = 0;         // coins landed since the scale last restarted
    float lastArrivalTime_ = -1e9f;  // real time

    std::uint64_t currenciesSubscription_ = 0, winSubscription_ = 0;
};

}  // namespace lapline
