#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class Animator;

// Sits on the main camera: effects fire their camera trigger (a shake, a flash) on its animator.
class FXCamAnimator : public Behaviour {
    LAPLINE_COMPONENT(FXCamAnimator, Behaviour)
public:
    Ref<Animator> animator;  // authored

    void Trigger(std::string_view trigger);

    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
