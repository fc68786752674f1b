#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline::ui {
class RectTransform;
class Image;
}  // namespace lapline::ui

namespace lapline {

enum class GaugeDirection { HORIZONTAL = 0, VERTICAL = 1 };

// A bar that moves at a constant speed (of game time) toward a fraction of a level and rolls over
// whole levels, smoothly (fill to the top, wrap to empty) or at once. The value drives the maximum
// anchor of `gaugeRect` on the chosen axes and the fill amount of `gaugeImage`.
class UIIncrementableGauge : public Behaviour {
    LAPLINE_COMPONENT(UIIncrementableGauge, Behaviour)
public:
    float incSpeed = 1.f;                  // authored
    float decSpeed = 1.f;                  // authored; also used when at the target
    float levelincSpeed = 1.f;             // authored
    Ref<ui::RectTransform> gaugeRect;      // authored, optional
    Ref<ui::Image> gaugeImage;             // authored, optional
    float imageMaxFillRatio = 1.f;         // authored
    bool x = false, y = false;             // authored
    bool smoothLevelUp = false, smoothLevelDown = false;  // authored
    int currentLevel = 0;
    int targetLevel = 0;
    float targetValue = 0.f;

    // The value shown now (not clamped).
    float CurrentValue() const { return currentValue_; }

    // Aims at `value` (clamped to [0, 1]) of level `level`.
    void SetTargetValue(float value, int level);
    // Jumps to `value` of `level` at once.
    void QuickResetToLevel(int level, float value);

    void Awake() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    void SetRawValue(float value);
    bool IncValueToTarget(float target, float speed);
    void LevelTransition(bool smooth, int deltaLevel, float target, float afterValue);
    float currentValue_ = 0.f;
};

}  // namespace lapline
