#pragma once
#include "engine/core/Component.h"

namespace lapline {

// On an obstacle with a solid collider: a car that touches it, with any of its colliders,
// crashes. Contacts with anything that is not part of a car are ignored.
class CrashCollide : public Behaviour {
    LAPLINE_COMPONENT(CrashCollide, Behaviour)
public:
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace lapline
