#include "game/race/SplineRunner.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/core/Section.h"
#include "game/race/CarDriver.h"
#include "game/race/RaceRunner.h"

namespace lapline {

void SplineRunner::Setup(Section& owner) { section = &owner; }

void SplineRunner::StartRace() {
    currentTargetIdx_ = FindClosestIdx(0, static_cast<int>(waypoints.size())).first;
}

void SplineRunner::Crash() {
    if (driver) driver->Crash();
    if (section) section->DidCrash(this);
}

std::pair<int, float> SplineRunner::FindClosestIdx(int minIdx, int maxAdvance) const {
    std::pair<int, float> best{0, std::numeric_limits<float>::max()};
    const int count = static_cast<int>(waypoints.size());
    if (count == 0) return best;
    const glm::vec3 position = transform()->position();
    for (int k = 0; k < maxAdvance; ++k) {
        const int j = ((minIdx + k) % count + count) % count;
        const glm::vec3 d = waypoints[j] - position;
        const float d2 = glm::dot(d, d);
        if (d2 < best.second) best = {j, d2};
    }
    return best;
}

void SplineRunner::Fields(FieldVisitor& v) {
    CoreBehaviour::Fields(v);
    v("waypoints", waypoints);
    v("advanceWaypointCount", advanceWaypointCount);
    v("maxAdvanceWaypointCount", maxAdvanceWaypointCount);
    v("driver", driver);
    v("racer", racer);
    v("distanceToTargetOverSpeed", distanceToTargetOverSpeed);
}

LAPLINE_REGISTER_COMPONENT(SplineRunner)

}  // namespace lapline
