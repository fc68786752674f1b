#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/math/AnimationCurve.h"

namespace lapline {

struct RacerDef;

// The built-in player's finger during a race: held (boost) on straights, lifted (coast) before
// tight bends. A fresh boost decays slowly and a boosted car turns slower and runs faster, so
// the decision looks ahead along the car's route: boost now only if boosting this frame and
// lifting right after would still leave the car, as the boost fades, the turn rate and the
// sideways grip that every coming bend asks for at the speed it will have there. That answer
// depends only on the route point the car is nearest to and on the car's tuning, so it is worked
// out once per point and kept until the route or the tuning changes.
class AutoPlayerThrottle {
public:
    // How hard the car can be pushed sideways: the driver's steering force, spread over its
    // steering mass (which grows with the boost), once per physics step.
    struct Grip {
        float steerMaxForce = 0.f;  // 0: no limit from the steering, only the turn rate
        float mass = 1.f;
        float massOnBoost = 1.f;
        float stepsPerSecond = 50.f;
        bool operator==(const Grip&) const = default;
    };

    // Share of the car's turn rate that a bend may ask for.
    float safety = 0.7f;
    // Arc length on each side of a point over which the route's bending is measured.
    float curvatureWindow = 10.f;

    // The route the car drives, a closed loop (a repeated closing point is ignored).
    void SetRoute(const std::vector<glm::vec3>& route);
    bool HasRoute() const { return points.size() >= 3; }

    // Whether the finger should be down this frame for a car at `carPosition` driving with `def`.
    bool ShouldBoost(const glm::vec3& carPosition, const RacerDef& def, const Grip& grip);
    // The same, limited by the turn rate alone.
    bool ShouldBoost(const glm::vec3& carPosition, const RacerDef& def);

    // The route's bending at its point i, in radians per unit of length.
    float Curvature(int i) const { return curvature[static_cast<std::size_t>(i)]; }
    int PointCount() const { return static_cast<int>(points.size()); }
    // The route point nearest to the car at the last decision; -1 before the first.
    int NearestIndex() const { return nearest; }

private:
    // What a decision depends on besides the route point (and the tuning's curve, kept apart).
    struct Conditions {
        float speed = 0.f, boostSpeed = 0.f, boostLosePerSecond = 0.f;
        float maxRotationSpeed = 0.f, maxRotationSpeedMaxBoost = 0.f;
        Grip grip;
        float safety = 0.f, curvatureWindow = 0.f;
        bool operator==(const Conditions&) const = default;
    };

    int FindNearest(const glm::vec2& position);
    glm::vec2 PointAtArc(float s) const;
    // The decision for a car nearest to route point `from`, worked out along the route ahead.
    bool Decide(int from, const RacerDef& def, const Grip& grip) const;

    std::vector<glm::vec2> points;
    std::vector<float> arc;        // arc length at each point; arc.back() is the loop's length
    std::vector<float> curvature;  // per point
    int nearest = -1;
    // Decisions per point (-1: not worked out yet) for the conditions and curve they were made for.
    std::vector<std::int8_t> decided;
    Conditions decidedFor;
    AnimationCurve decidedCurve;
};

}  // namespace lapline
