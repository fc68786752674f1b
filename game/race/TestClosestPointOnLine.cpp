/*
 * Each frame runs the positions of three linked transforms through SplineRunner's segment
 * projection and moves a fourth to the result; while any of the four is unlinked, nothing is
 * moved.
 */
#include "game/race/TestClosestPointOnLine.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "game/race/SplineRunner.h"

namespace lapline {

void TestClosestPointOnLine::Update() {
    if (!l1 || !l2 || !refPoint || !closestPoint) return;
    closestPoint->SetPosition(SplineRunner::FindNearestPointOnLine(l1->position(), l2->position(), refPoint->position()));
}

void TestClosestPointOnLine::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("l1", l1);
    v("l2", l2);
    v("refPoint", refPoint);
    v("closestPoint", closestPoint);
}

LAPLINE_REGISTER_COMPONENT(TestClosestPointOnLine)

}  // namespace lapline
