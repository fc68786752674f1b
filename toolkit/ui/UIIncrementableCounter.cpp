/*
 * Shows a number and moves it linearly toward a target. SetTargetValue records the start value and
 * time, Update derives the number for the current moment from them, and SetCurrentValue formats it
 * and writes the label. Init bypasses the count by making shown value and target equal, which
 * leaves Update idle.
 */
#include "toolkit/ui/UIIncrementableCounter.h"

#include <algorithm>
#include <charconv>
#include <span>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "toolkit/base/StringFormat.h"
#include "toolkit/base/TextLocalizer.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIIncrementableCounter);

void UIIncrementableCounter::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("delay", delay);
    v("incDuration", incDuration);
    v("animator", animator);
    v("text", text);
    v("localized", localized);
    v("strFormat", strFormat);
}

void UIIncrementableCounter::Init(std::int64_t value) {
    SetCurrentValue(value, true);
    targetValue = value;
}

void UIIncrementableCounter::SetTargetValue(std::int64_t value) {
    if (value == targetValue) return;
    // The direction is judged against the previous target, not the number on show. The opposite
    // trigger is cleared first so that a pending one cannot play afterwards.
    if (Animator* a = animator.get(); a && a->gameObject()->activeSelf()) {
        if (value > targetValue) {
            a->ResetTrigger("Decrement");
            a->SetTrigger("Increment");
        } else {
            a->ResetTrigger("Increment");
            a->SetTrigger("Decrement");
        }
    }
    targetValue = value;
    lastTargetChangeTime = Time::unscaledTime();
    lastTargetChangeValue = currentValue_;
}

void UIIncrementableCounter::Update() {
    if (targetValue == currentValue_) return;
    const float e = Time::unscaledTime() - lastTargetChangeTime;
    // Assigns the integer target itself, so the count ends exactly whatever the float rounding
    // before it. It also catches an incDuration of 0 before the division below.
    if (e >= incDuration + delay) {
        SetCurrentValue(targetValue);
    } else if (e >= delay) {
        // From 100 to 200 with delay 0.5 and incDuration 2, e = 1.5 gives t = 0.5 and shows 150.
        const float t = std::clamp((e - delay) / incDuration, 0.f, 1.f);
        const float from = static_cast<float>(lastTargetChangeValue);
        const float shown = from + (static_cast<float>(targetValue) - from) * t;
        SetCurrentValue(static_cast<std::int64_t>(shown));
    }
}

void UIIncrementableCounter::SetCurrentValue(std::int64_t value, bool force) {
    if (value == currentValue_ && shown_ && !force) return;
    currentValue_ = value;
    shown_ = true;
    // The longest 64-bit value takes 20 characters with its sign; to_chars adds no terminator, so
    // the end pointer sets the length.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    number_.assign(digits, end);
    std::string_view shown = number_;
    if (!strFormat.empty()) {
        if (localized) format_ = TextLocalizer::Localize(strFormat);
        else format_.assign(strFormat);
        const std::span<const std::string> args(&number_, 1);
        if (StringFormat::TryFormat(format_, args, formatted_)) {
            shown = formatted_;
        } else if (format_ != badFormat_) {
            // The plain number rather than nothing; said once per format, not on every frame.
            badFormat_ = format_;
            Log::Warning("Counter " + gameObject()->name() + ": the format \"" + format_ +
                         "\" does not fit one value; the number is shown plain");
        }
    }
    if (TextWrapper* label = text.get()) label->SetText(shown);
}

}  // namespace lapline
