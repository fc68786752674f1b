#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace lapline::ui {
class RectTransform;
}

namespace lapline {

// Flies its rectangle to `target` (a rectangle under the same parent) after `initialDelay`
// seconds of game time, in `animDuration` seconds, x and y each following its own curve of
// progress. Every start runs its own move to its end, where it raises onMoveDone and, with
// destroyOnEnd, gives the object back to its pool.
class UIMoveToTarget : public Behaviour, public PooledObjectListener {
    LAPLINE_COMPONENT(UIMoveToTarget, Behaviour)
public:
    Ref<ui::RectTransform> rectTransform;  // the rectangle on this object
    Ref<ui::RectTransform> target;         // authored
    float initialDelay = 0.f;              // authored
    float animDuration = 0.f;              // authored
    AnimationCurve xCurve, yCurve;         // authored
    bool autoStart = true;                 // authored
    bool destroyOnEnd = false;             // authored
    Event<> onMoveDone;

    void StartMove();

    void Start() override;
    void OnEnable() override;
    void OnRelease() override {}
    void OnReset() override {}
    void Fields(FieldVisitor& v) override;

private:
    Coroutine Move();
};

}  // namespace lapline
