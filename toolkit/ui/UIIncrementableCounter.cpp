#include "toolkit/ui/UIIncrementableCounter.h"

#include <algorithm>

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
    SetCurrentValue(value);
    targetValue = value;
}

void UIIncrementableCounter::SetTargetValue(std::int64_t value) {
    if (value == targetValue) return;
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
    if (e >= incDuration + delay) {
        SetCurrentValue(targetValue);
    } else if (e >= delay) {
        const float t = std::clamp((e - delay) / incDuration, 0.f, 1.f);
        const float from = static_cast<float>(lastTargetChangeValue);
        const float shown = from + (static_cast<float>(targetValue) - from) * t;
        SetCurrentValue(static_cast<std::int64_t>(shown));
    }
}

void UIIncrementableCounter::SetCurrentValue(std::int64_t value) {
    currentValue_ = value;
    std::string shown = std::to_string(value);
    if (!strFormat.empty()) {
        const std::string format = localized ? TextLocalizer::Localize(strFormat) : strFormat;
        std::string formatted;
        const std::string args[] = {shown};
        if (StringFormat::TryFormat(format, args, formatted)) {
            shown = std::move(formatted);
        } else if (format != badFormat_) {
            // The plain number rather than nothing; said once per format, not on every frame.
            badFormat_ = format;
            Log::Warning("Counter " + gameObject()->name() + ": the format \"" + format +
                         "\" does not fit one value; the number is shown plain");
        }
    }
    if (TextWrapper* label = text.get()) label->SetText(shown);
}

}  // namespace lapline
