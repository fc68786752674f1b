/*
 * Moves a bar toward a target made of a level and a fraction. Update first brings currentLevel to
 * targetLevel, at most one level per frame, and only then moves the value toward targetValue.
 * Every change of the value goes through SetRawValue, which keeps the rectangle and the image in
 * step.
 */
#include "toolkit/ui/UIIncrementableGauge.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIIncrementableGauge);

void UIIncrementableGauge::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("incSpeed", incSpeed);
    v("decSpeed", decSpeed);
    v("levelincSpeed", levelincSpeed);
    v("gaugeRect", gaugeRect);
    v("gaugeImage", gaugeImage);
    v("imageMaxFillRatio", imageMaxFillRatio);
    v("x", x);
    v("y", y);
    v("smoothLevelUp", smoothLevelUp);
    v("smoothLevelDown", smoothLevelDown);
}

void UIIncrementableGauge::Awake() {
    currentLevel = 0;
    currentValue_ = 0.f;
    targetValue = 0.f;
    SetRawValue(0.f);
}

void UIIncrementableGauge::SetTargetValue(float value, int level) {
    if (value == targetValue && level == targetLevel) return;
    targetValue = std::clamp(value, 0.f, 1.f);
    targetLevel = level;
}

// Setting both levels and both values together leaves Update no transition to play.
void UIIncrementableGauge::QuickResetToLevel(int level, float value) {
    targetValue = value;
    currentLevel = targetLevel = level;
    SetRawValue(value);
}

void UIIncrementableGauge::SetRawValue(float value) {
    currentValue_ = value;
    // Only the drawn fraction is clamped; currentValue_ keeps the raw value. Axes not chosen keep
    // their anchor.
    const float c = std::clamp(value, 0.f, 1.f);
    if (ui::RectTransform* r = gaugeRect.get()) {
        glm::vec2 anchor = r->anchorMax();
        if (x) anchor.x = c;
        if (y) anchor.y = c;
        r->SetAnchorMax(anchor);
    }
    if (ui::Image* image = gaugeImage.get()) image->SetFillAmount(c * imageMaxFillRatio);
}

// Steps toward the target and lands on it rather than passing it: from 0.9 to 1 with a step of
// 0.2, n is 1.1, so 1 is shown and true is returned. Being there already also returns true.
bool UIIncrementableGauge::IncValueToTarget(float target, float speed) {
    const float s = target - currentValue_ >= 0.f ? 1.f : -1.f;
    const float n = currentValue_ + s * Time::deltaTime() * speed;
    const bool reached = s > 0.f ? target <= n : target >= n;
    SetRawValue(reached ? target : n);
    return reached;
}

void UIIncrementableGauge::LevelTransition(bool smooth, int deltaLevel, float target, float afterValue) {
    if (!smooth) {
        currentLevel += deltaLevel;
        SetRawValue(targetValue);
    } else if (IncValueToTarget(target, levelincSpeed)) {
        currentLevel += deltaLevel;
        SetRawValue(afterValue);
    }
}

void UIIncrementableGauge::Update() {
    if (currentLevel < targetLevel) {
        LevelTransition(smoothLevelUp, 1, 1.f, 0.f);
    } else if (currentLevel > targetLevel) {
        LevelTransition(smoothLevelDown, -1, 0.f, 1.f);
    } else {
        IncValueToTarget(targetValue, currentValue_ < targetValue ? incSpeed : decSpeed);
    }
}

}  // namespace lapline
