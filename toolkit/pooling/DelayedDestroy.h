#pragma once
#include "engine/core/Component.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace lapline {

// Gives its object back (to its pool, or destroys it when it is not pooled) once `delay` seconds
// have passed since it started or was last handed out.
class DelayedDestroy : public Behaviour, public PooledObjectListener {
    LAPLINE_COMPONENT(DelayedDestroy, Behaviour)
public:
    float delay = 1.f;
    bool unscaledTime = false;  // count real time instead of game time

    float RemainingDelay() const { return remainingDelay; }

    void Start() override;
    void Update() override;
    void OnRelease() override {}
    void OnReset() override;
    void Fields(FieldVisitor& v) override;

private:
    float remainingDelay = 0.f;
};

}  // namespace lapline
