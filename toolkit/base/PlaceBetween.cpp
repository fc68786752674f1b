/*
 * Averages two world positions into the object's own when Place is called, directly or through the
 * method name registered in Fields.
 */
#include "toolkit/base/PlaceBetween.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {

void PlaceBetween::Place() {
    if (!obj1 || !obj2) return;
    transform()->SetPosition((obj1->position() + obj2->position()) * 0.5f);
}

void PlaceBetween::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("obj1", obj1);
    v("obj2", obj2);
    v.Method("Place", [this] { Place(); });
}

LAPLINE_REGISTER_COMPONENT(PlaceBetween)

}  // namespace lapline
