#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace lapline::ui {
class Button;
}

namespace lapline {

class UIGaugeMultiply;
class UIIncrementableCounter;
class UIValueForGaugeMultiply;

using UIValueForGaugeMultiplyEvent = Event<UIValueForGaugeMultiply*>;

// The multiply gauge's button: shows the multiplier the needle points at and the value it would
// pay; a tap freezes the needle and, after a short pause of real time with the chosen multiplier
// on screen, raises OnStop.
class UIValueForGaugeMultiply : public Behaviour {
    LAPLINE_COMPONENT(UIValueForGaugeMultiply, Behaviour)
public:
    UIValueForGaugeMultiplyEvent OnStop;
    float delayStayMultiply = 0.4f;  // seconds of real time between the tap and OnStop
    // Authored.
    Ref<UIGaugeMultiply> gaugeMultiply;
    Ref<UIIncrementableCounter> multiplier;  // the whole multiplier
    Ref<UIIncrementableCounter> counter;     // the multiplied value
    Ref<ui::Button> button;                  // optional: the tap target
    std::int64_t initialValue = 0;

    void Setup(std::int64_t value);
    void StartGauge();
    void ButtonTapped();
    // initialValue × the whole part of the multiplier.
    std::int64_t GetCurrentValue() const;
    // The multiplier at the needle, its fraction dropped toward zero.
    std::int64_t CurrentMultiplier() const;

    void Awake() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    Coroutine StopAfterDelay();
};

}  // namespace lapline
