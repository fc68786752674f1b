/*
 * Passes a trigger name on to the authored animator. Without one the trigger is dropped with a
 * warning, not kept for later, and the caller carries on.
 */
#include "toolkit/fx/FXCamAnimator.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace lapline {

void FXCamAnimator::Trigger(std::string_view trigger) {
    if (!animator) {
        Log::Warning("FXCamAnimator " + name() + " has no animator: trigger " + std::string(trigger) + " is lost");
        return;
    }
    animator->SetTrigger(trigger);
}

void FXCamAnimator::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("animator", animator);
}

LAPLINE_REGISTER_COMPONENT(FXCamAnimator)

}  // namespace lapline
