/*
 * Multiplies a base value by the gauge's multiplier and shows both through counters. Setup sets
 * the value and rests the gauge, StartGauge sets it swinging, and Update feeds the counters at
 * every frame. ButtonTapped freezes the gauge, and OnStop fires after a delay, when listeners can
 * read the final value with GetCurrentValue.
 */
#include "game/ui/UIValueForGaugeMultiply.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/ui/UIGaugeMultiply.h"
#include "toolkit/ui/UIIncrementableCounter.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIValueForGaugeMultiply);

void UIValueForGaugeMultiply::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("delayStayMultiply", delayStayMultiply);
    v("gaugeMultiply", gaugeMultiply);
    v("multiplier", multiplier);
    v("counter", counter);
    v("button", button);
    v.Method("ButtonTapped", [this] { ButtonTapped(); });
}

void UIValueForGaugeMultiply::Awake() {
    if (!gaugeMultiply) Log::Error("UIValueForGaugeMultiply on " + gameObject()->name() + " has no gaugeMultiply");
}

void UIValueForGaugeMultiply::Setup(std::int64_t value) {
    initialValue = value;
    if (UIGaugeMultiply* gauge = gaugeMultiply.get()) gauge->Setup();
    if (UIIncrementableCounter* m = multiplier.get()) m->SetTargetValue(CurrentMultiplier());
    if (ui::Button* b = button.get()) b->SetInteractable(true);
}

void UIValueForGaugeMultiply::StartGauge() {
    if (UIGaugeMultiply* gauge = gaugeMultiply.get()) gauge->StartGauge();
    if (ui::Button* b = button.get()) b->SetInteractable(true);
}

void UIValueForGaugeMultiply::ButtonTapped() {
    // The gauge stops before the delay begins, so the multiplier seen during the wait is the one
    // OnStop's listeners get. Disabling the button prevents a second tap from starting another
    // wait.
    if (UIGaugeMultiply* gauge = gaugeMultiply.get()) gauge->StopGauge();
    if (ui::Button* b = button.get()) b->SetInteractable(false);
    StartCoroutine(StopAfterDelay());
}

Coroutine UIValueForGaugeMultiply::StopAfterDelay() {
    // The wait runs in real time, so a changed time scale does not stretch it.
    co_await WaitForSecondsRealtime(delayStayMultiply);
    OnStop.Invoke(this);
}

std::int64_t UIValueForGaugeMultiply::CurrentMultiplier() const {
    const UIGaugeMultiply* gauge = gaugeMultiply.get();
    // The fraction is dropped: a multiplier of 2.9 counts as 2, and a base value of 100 then gives
    // 200. Without a gauge the result is 0.
    const float value = gauge ? std::trunc(gauge->MultiplierValue()) : 0.f;
    // An authored curve can say anything: kept within 32 bits, so that the product with a 32-bit
    // value always fits.
    if (!std::isfinite(value)) return 0;
    // The upper bound is the largest float below 2^31; 2147483647 would round up to 2^31 as a
    // float.
    return static_cast<std::int64_t>(std::clamp(value, -2147483648.f, 2147483520.f));
}

std::int64_t UIValueForGaugeMultiply::GetCurrentValue() const { return initialValue * CurrentMultiplier(); }

void UIValueForGaugeMultiply::Update() {
    if (UIIncrementableCounter* c = counter.get()) c->SetTargetValue(GetCurrentValue());
    if (UIIncrementableCounter* m = multiplier.get()) m->SetTargetValue(CurrentMultiplier());
}

}  // namespace lapline
