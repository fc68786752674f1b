#include "game/race/AutoBoost.h"

#include <glm/geometric.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Vector3Math.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/CarDriver.h"
#include "game/race/SplineRunner.h"

namespace lapline {

void AutoBoost::Update() {
    const SplineRunner* runner = s.get();
    if (!runner) return;
    const float now = Time::time();
    const bool phase = wasBoost ? now < timeMustLeaveBoost : now > timeCanEnterBoost;
    CarDriver* driver = runner->driver.get();
    if (phase && driver) {
        const Rigidbody* body = driver->rb.get();
        const glm::vec3 velocity = body ? body->velocity() : glm::vec3(0.f);
        const float h = glm::dot(Vector3Math::Normalize(velocity),
                                 Vector3Math::Normalize(runner->currentTargetPos() - runner->transform()->position()));
        if (h > dotValueMinToBoost) {
            if (!wasBoost) timeMustLeaveBoost = now + Draw(minMax_MaxTimeBoost);
            driver->Boost();
            wasBoost = true;
            return;
        }
    }
    if (wasBoost) timeCanEnterBoost = now + Draw(minMax_MinTimeNoBoost);
    wasBoost = false;
}

float AutoBoost::Draw(const glm::vec2& range) { return range.y > 0.f ? Random::Range(range.x, range.y) : -1.f; }

void AutoBoost::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("s", s);
    v("dotValueMinToBoost", dotValueMinToBoost);
    v("minMax_MaxTimeBoost", minMax_MaxTimeBoost);
    v("minMax_MinTimeNoBoost", minMax_MinTimeNoBoost);
}

LAPLINE_REGISTER_COMPONENT(AutoBoost)

}  // namespace lapline
