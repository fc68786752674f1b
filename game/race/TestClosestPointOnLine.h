#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class Transform;

// Debug aid: keeps `closestPoint` on the point of the segment l1–l2 nearest to `refPoint`.
class TestClosestPointOnLine : public Behaviour {
    LAPLINE_COMPONENT(TestClosestPointOnLine, Behaviour)
public:
    Ref<Transform> l1;
    Ref<Transform> l2;
    Ref<Transform> refPoint;
    Ref<Transform> closestPoint;

    void Update() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
