#pragma once
#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "toolkit/ui/TextWrapper.h"

namespace lapline {

// A 64-bit number in a label that counts from the value shown to a new target in `incDuration`
// seconds of real time (after `delay`), so it keeps counting while the game is paused. A rise
// pulses the animator's "Increment" trigger, a fall "Decrement". The text is the plain number or
// `strFormat` with the number at {0} (`localized`: `strFormat` is the key of that format).
class UIIncrementableCounter : public Behaviour {
    LAPLINE_COMPONENT(UIIncrementableCounter, Behaviour)
public:
    float delay = 0.f;          // authored
    float incDuration = 0.1f;   // authored
    Ref<Animator> animator;     // authored, optional
    Ref<TextWrapper> text;      // authored, optional
    bool localized = false;     // authored
    std::string strFormat;      // authored; empty: plain decimal
    std::int64_t targetValue = 0;
    float lastTargetChangeTime = 0.f;
    std::int64_t lastTargetChangeValue = 0;

    std::int64_t currentValue() const { return currentValue_; }

    // Shows `value` at once, without counting or triggers.
    void Init(std::int64_t value);
    // Counts from the value shown now to `value`; nothing when it is already the target.
    void SetTargetValue(std::int64_t value);

    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    // Shows `value`; the label is written only when the number shown changes (or `force`).
    void SetCurrentValue(std::int64_t value, bool force = false);
    std::int64_t currentValue_ = 0;
    bool shown_ = false;     // the label holds currentValue_
    // Reused from one value to the next, so counting allocates nothing once they have grown.
    std::string number_, format_, formatted_;
    std::string badFormat_;  // the last format found not to fit, warned about once
};

}  // namespace lapline
