#include "game/race/SplineRunner.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/math/QuaternionMath.h"
#include "engine/math/Vector3Math.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Section.h"
#include "game/race/CarDriver.h"
#include "game/race/RaceRunner.h"
#include "game/track/PathGenerator.h"
#include "game/track/Trajectory.h"

namespace lapline {
namespace {
float DistanceSquared(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}
// The index within [0, count); the divisions only for one outside it.
int Wrap(int index, int count) {
    if (index >= 0 && index < count) return index;
    return ((index % count) + count) % count;
}
// Inlined into the per-frame target update, which projects onto two segments.
inline glm::vec3 NearestPointOnSegment(const glm::vec3& origin, const glm::vec3& end, const glm::vec3& point) {
    const glm::vec3 line = end - origin;
    const float length = glm::length(line);
    if (length <= Vector3Math::kEpsilon) return origin;
    const glm::vec3 direction = line / length;
    const float along = glm::clamp(glm::dot(point - origin, direction), 0.f, length);
    return origin + direction * along;
}
}  // namespace

void SplineRunner::Setup(Section& owner) {
    section = &owner;
    // A section without a track reports it itself; the car keeps its authored waypoints.
    if (!owner.pathGenerator || !owner.path) return;
    owner.pathGenerator->Generate(*owner.path, owner.offsetPathMinMax, true, false);
    // A new offset per curve can put a curve's start behind the end of the one before it: the car
    // would turn back for it. Such points are left out.
    waypoints = PathGenerator::WithoutBackwardSteps(owner.pathGenerator->waypoints,
                                                    owner.pathGenerator->CentreSamples(*owner.path));
}

void SplineRunner::StartRace() {
    // The race may start again after a revive: a stopped or wrecked car drives once more.
    const bool wrecked = driver && driver->HasCrashed();
    if (driver && driver->isRunning) driver->Restart();
    if (playerIndicator) playerIndicator->SetBool("IsRacing", true);
    currentTargetIdx_ = FindClosestIdx(0, static_cast<int>(waypoints.size())).first;
    // A wreck still lies against what it crashed into, and would crash on it again at once: it
    // starts from its new line's point nearest to it, facing along the line, at rest.
    if (wrecked && waypoints.size() >= 2) {
        const int count = static_cast<int>(waypoints.size());
        const glm::vec3 at = waypoints[currentTargetIdx_];
        glm::vec3 ahead = waypoints[Wrap(currentTargetIdx_ + 1, count)] - at;
        ahead.y = 0.f;
        const glm::quat facing = glm::dot(ahead, ahead) > 1e-6f ? QuaternionMath::LookRotation(ahead) : transform()->rotation();
        const glm::vec3 position(at.x, transform()->position().y, at.z);
        if (Rigidbody* body = driver->rb.get()) {
            body->SetPosition(position);
            body->SetRotation(facing);
            body->SetVelocity(glm::vec3(0.f));
            body->SetAngularVelocity(glm::vec3(0.f));
        }
        transform()->SetPosition(position);
        transform()->SetRotation(facing);
        currentTargetIdx_ = Wrap(currentTargetIdx_ + 1, count);
    }
}

void SplineRunner::Crash() {
    if (driver) {
        // Only a racing car crashes: a wreck touching another obstacle, or a car coasting after
        // its finish, is not a new crash (it would turn a victory into a game over).
        if (!driver->isRunning || driver->HasCrashed()) return;
        driver->Crash();
    }
    if (section) section->DidCrash(this);
}

std::pair<int, float> SplineRunner::FindClosestIdx(int minIdx, int maxAdvance) const {
    return FindClosestIdx(minIdx, maxAdvance, transform()->position());
}

std::pair<int, float> SplineRunner::FindClosestIdx(int minIdx, int maxAdvance, const glm::vec3& position) const {
    std::pair<int, float> best{0, std::numeric_limits<float>::max()};
    const int count = static_cast<int>(waypoints.size());
    if (count == 0) return best;
    // Walked with a running index rather than a wrap (two divisions) per waypoint.
    int j = Wrap(minIdx, count);
    for (int k = 0; k < maxAdvance; ++k) {
        const float d2 = DistanceSquared(waypoints[j], position);
        if (d2 < best.second) best = {j, d2};
        if (++j == count) j = 0;
    }
    return best;
}

glm::vec3 SplineRunner::FindNearestPointOnLine(const glm::vec3& origin, const glm::vec3& end, const glm::vec3& point) {
    return NearestPointOnSegment(origin, end, point);
}

void SplineRunner::UpdateTarget(int minIdx) { UpdateTarget(minIdx, transform()->position()); }

void SplineRunner::UpdateTarget(int minIdx, const glm::vec3& position) {
    const int n = static_cast<int>(waypoints.size());
    if (n == 0) return;
    const auto [i, d2] = FindClosestIdx(minIdx, maxAdvanceWaypointCount, position);
    currentTargetIdx_ = i;
    const CarDriver* car = driver.get();
    const float a = distanceToTargetOverSpeed.Evaluate(car ? car->currentSpeed : 0.f);

    // Project the car onto the segments towards the waypoints two before and two after. The walk
    // below keeps its point in a local: written through `this` it would be stored and loaded
    // again at every step (the waypoints might alias it).
    const glm::vec3* const points = waypoints.data();
    const glm::vec3 nearest = points[i];
    const glm::vec3& prev = points[Wrap(i - 2, n)];
    const glm::vec3& next = points[Wrap(i + 2, n)];
    glm::vec3 projected = nearest;
    const glm::vec3 q = NearestPointOnSegment(nearest, prev, position);
    if (DistanceSquared(position, q) < d2) {
        projected = q;
    } else {
        const glm::vec3 q2 = NearestPointOnSegment(nearest, next, position);
        if (DistanceSquared(position, q2) < d2) projected = q2;
    }
    nearestSmoothPointOnLine = projected;

    // Walk ahead. s is the path length walked from the projected point; the last segment is
    // entered by s - a from its start.
    glm::vec3 target = projected;
    float s = 0.f;
    int j = i;  // in [0, n): the next index wraps by a compare
    for (int steps = 0; steps < 100; ++steps) {
        const int ahead = j + 1 == n ? 0 : j + 1;
        s += glm::distance(target, points[ahead]);
        if (a < s) {
            target = Vector3Math::MoveTowards(target, points[ahead], s - a);
            break;
        }
        target = points[ahead];
        j = ahead;
    }
    currentTargetPos_ = target;
}

void SplineRunner::MoveDistance(float distanceToMake) {
    glm::vec3 reached = transform()->position();
    const int n = static_cast<int>(waypoints.size());
    // A step that reaches its waypoint without moving (the target found again is the same) makes
    // no progress: after a lap of those the walk stops instead of spinning.
    int idleSteps = 0;
    while (distanceToMake > 0.f && currentTargetIdx_ >= 0 && currentTargetIdx_ < n && idleSteps <= n) {
        const glm::vec3& waypoint = waypoints[currentTargetIdx_];
        const glm::vec3 moved = Vector3Math::MoveTowards(reached, waypoint, distanceToMake);
        const float step = glm::distance(reached, moved);
        reached = moved;
        if (moved != waypoint) break;
        UpdateTarget(currentTargetIdx_ + 1);
        distanceToMake -= step;
        idleSteps = step > 0.f ? 0 : idleSteps + 1;
    }
    transform()->SetPosition(reached);
}

void SplineRunner::Start() {
    if (currentTargetIdx_ >= 0 && currentTargetIdx_ < static_cast<int>(waypoints.size()))
        currentTargetPos_ = waypoints[currentTargetIdx_];
}

void SplineRunner::Update() {
    CarDriver* car = driver.get();
    if (!car || !car->isRunning || waypoints.empty()) return;
    // Nothing moves the car in between: one read of its position serves both.
    const glm::vec3 position = transform()->position();
    UpdateTarget(currentTargetIdx_, position);
    car->SetRotation(currentTargetPos_ - position);
}

void SplineRunner::Fields(FieldVisitor& v) {
    CoreBehaviour::Fields(v);
    v("waypoints", waypoints);
    v("advanceWaypointCount", advanceWaypointCount);
    v("maxAdvanceWaypointCount", maxAdvanceWaypointCount);
    v("driver", driver);
    v("racer", racer);
    v("distanceToTargetOverSpeed", distanceToTargetOverSpeed);
    v("playerIndicator", playerIndicator);
}

LAPLINE_REGISTER_COMPONENT(SplineRunner)

}  // namespace lapline
