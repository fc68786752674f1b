#pragma once
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "game/core/CoreBehaviour.h"

namespace lapline {

class CarDriver;
class RaceRunner;
class Section;

// The waypoint follower of one car: it knows the car's path and relays the car's crash to its
// section. It holds the references to the car's driver and lap record.
class SplineRunner : public CoreBehaviour {
    LAPLINE_COMPONENT(SplineRunner, CoreBehaviour)
public:
    // Authored.
    std::vector<glm::vec3> waypoints;  // world positions; a closed loop
    int advanceWaypointCount = 1;      // not read
    int maxAdvanceWaypointCount = 5;   // waypoints searched for the nearest, from the current one
    Ref<CarDriver> driver;
    Ref<RaceRunner> racer;
    AnimationCurve distanceToTargetOverSpeed;

    // Run time.
    Ref<Section> section;

    int currentTargetIdx() const { return currentTargetIdx_; }
    const glm::vec3& currentTargetPos() const { return currentTargetPos_; }

    void Setup(Section& owner);
    void SetPath(const std::vector<glm::vec3>& path) { waypoints = path; }
    // The car's target starts at the waypoint nearest to it over the whole path.
    void StartRace();
    // The driver crashes, then the section is told.
    void Crash();

    // (index, squared distance) of the waypoint nearest to the car among maxAdvance waypoints from
    // minIdx on, wrapping around; (0, largest float) when maxAdvance ≤ 0 or there is no waypoint.
    std::pair<int, float> FindClosestIdx(int minIdx, int maxAdvance) const;

    void Fields(FieldVisitor& v) override;

private:
    int currentTargetIdx_ = 0;
    glm::vec3 currentTargetPos_{0.f};
};

}  // namespace lapline
