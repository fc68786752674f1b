#pragma once
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "game/core/CoreBehaviour.h"

namespace lapline {

class Animator;
class CarDriver;
class RaceRunner;
class Section;

// The waypoint follower of one car: every frame while the car runs it finds the waypoint nearest
// to the car a few entries ahead, projects the car onto the neighbouring segments, walks ahead
// along the path by a distance that grows with the car's speed, and points the driver at that
// target. Paths are closed loops: every index wraps around. It also relays the car's crash to its
// section and holds the car's driver and lap record.
class SplineRunner : public CoreBehaviour {
    LAPLINE_COMPONENT(SplineRunner, CoreBehaviour)
public:
    // Authored.
    std::vector<glm::vec3> waypoints;  // world positions; a closed loop
    int advanceWaypointCount = 1;      // not read
    int maxAdvanceWaypointCount = 5;   // waypoints searched for the nearest, from the current one
    Ref<CarDriver> driver;
    Ref<RaceRunner> racer;
    AnimationCurve distanceToTargetOverSpeed;  // look-ahead along the path by the car's speed
    Ref<Animator> playerIndicator;  // marker over the player's car; "IsRacing" set at the start

    // Run time.
    Ref<Section> section;
    glm::vec3 nearestSmoothPointOnLine{0.f};  // the projected point of the last target update

    int currentTargetIdx() const { return currentTargetIdx_; }
    const glm::vec3& currentTargetPos() const { return currentTargetPos_; }

    // The car takes a path along the section's track, randomly offset for each curve.
    void Setup(Section& owner);
    void SetPath(const std::vector<glm::vec3>& path) { waypoints = path; }
    // The marker shows the race; the target starts at the waypoint nearest to the car over the
    // whole path. A car the section has switched on again after a stop or crash is re-armed.
    void StartRace();
    // The driver crashes, then the section is told. Only a racing car crashes, once: later
    // contacts of the wreck, or of a car coasting after its finish, do nothing.
    void Crash();

    // (index, squared distance) of the waypoint nearest to the car among maxAdvance waypoints from
    // minIdx on, wrapping around, the first one searched winning a tie; (0, largest float) when
    // maxAdvance <= 0 or there is no waypoint.
    std::pair<int, float> FindClosestIdx(int minIdx, int maxAdvance) const;
    // The point of the segment from `origin` to `end` nearest to `point`.
    static glm::vec3 FindNearestPointOnLine(const glm::vec3& origin, const glm::vec3& end, const glm::vec3& point);
    // Picks the target from the nearest waypoint found from minIdx on.
    void UpdateTarget(int minIdx);
    // Moves the runner's own object along the waypoints by a distance (an authoring aid).
    void MoveDistance(float distanceToMake);

    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    std::pair<int, float> FindClosestIdx(int minIdx, int maxAdvance, const glm::vec3& position) const;
    void UpdateTarget(int minIdx, const glm::vec3& position);

    int currentTargetIdx_ = 0;
    glm::vec3 currentTargetPos_{0.f};
};

}  // namespace lapline
