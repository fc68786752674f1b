#include "game/race/CamController.h"

#include <limits>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3Math.h"

namespace lapline {

void CamController::Setup(Transform* target) {
    followTarget = target;
    if (!target) return;
    transform()->SetPosition(target->position());
    posVelocity = glm::vec3(0.f);  // a snap leaves the rig at rest on its target
}

void CamController::LateUpdate() {
    if (!followTarget) return;
    const glm::vec3 next = Vector3Math::SmoothDamp(transform()->position(), followTarget->position(), posVelocity,
                                                   smoothTime, std::numeric_limits<float>::infinity(),
                                                   Time::deltaTime());
    transform()->SetPosition(next);
}

LAPLINE_REGISTER_COMPONENT(CamController)

}  // namespace lapline
