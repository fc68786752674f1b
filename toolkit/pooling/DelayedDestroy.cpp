/*
 * Counts a delay down at each Update and hands the object to PoolsManager once it reaches zero or
 * less. Start sets the countdown for a new object, and OnReset sets it again for a reused copy.
 */
#include "toolkit/pooling/DelayedDestroy.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "toolkit/pooling/PoolsManager.h"

namespace lapline {

void DelayedDestroy::Start() { remainingDelay = delay; }

void DelayedDestroy::OnReset() { remainingDelay = delay; }

void DelayedDestroy::Update() {
    remainingDelay -= unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (remainingDelay <= 0.f) PoolsManager::ReleaseObject(gameObject());
}

void DelayedDestroy::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("delay", delay);
    v("unscaledTime", unscaledTime);
}

LAPLINE_REGISTER_COMPONENT(DelayedDestroy)

}  // namespace lapline
