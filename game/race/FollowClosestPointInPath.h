#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class Section;
class SplineRunner;

// Keeps a decoration on the section's centre path at the point nearest to the player's car,
// turned at a limited rate towards a point three waypoints further on.
class FollowClosestPointInPath : public Behaviour {
    LAPLINE_COMPONENT(FollowClosestPointInPath, Behaviour)
public:
    Ref<Section> section;          // authored; the nearest ancestor section when left empty
    Ref<SplineRunner> runner;      // the section's player, found before the first frame
    float moveSpeed = 100.f;       // not used by the motion
    float rotationSpeed = 100.f;   // degrees per second

    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
