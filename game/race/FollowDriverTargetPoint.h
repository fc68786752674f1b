#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class SplineRunner;

// Moves a decoration towards the point the player's car heads for, at a limited speed.
class FollowDriverTargetPoint : public Behaviour {
    LAPLINE_COMPONENT(FollowDriverTargetPoint, Behaviour)
public:
    Ref<SplineRunner> runner;  // the nearest ancestor section's player, found before the first frame
    float moveSpeed = 100.f;   // units per second

    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
