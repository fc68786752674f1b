#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class SplineRunner;

// Moves a decoration towards the player's car's current waypoint, at a limited speed.
class FollowSplinePointTarget : public Behaviour {
    LAPLINE_COMPONENT(FollowSplinePointTarget, Behaviour)
public:
    Ref<SplineRunner> runner;  // the nearest ancestor section's player, found before the first frame
    float moveSpeed = 100.f;   // units per second

    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
