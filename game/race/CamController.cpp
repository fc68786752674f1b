#include "game/race/CamController.h"

#include <algorithm>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3Math.h"
#include "engine/render/Camera.h"
#include "game/core/Section.h"
#include "game/race/CameraPoses.h"
#include "game/race/SplineRunner.h"

namespace lapline {

CameraPoses* CamController::PosesOf(Transform* target) {
    if (!target) return nullptr;
    SplineRunner* runner = target->gameObject()->GetComponentInParent<SplineRunner>(true);
    Section* section = runner ? runner->section.get() : nullptr;
    if (!section || !section->cameraAnim) return nullptr;
    return section->cameraAnim->gameObject()->GetComponent<CameraPoses>();
}

void CamController::Setup(Transform* target) {
    followTarget = target;
    poses = PosesOf(target);
    if (!target) return;
    transform()->SetPosition(target->position());
    posVelocity = glm::vec3(0.f);  // a snap leaves the rig at rest on its target
    PlaceCamera();
}

void CamController::LateUpdate() {
    if (followTarget) {
        const glm::vec3 next = Vector3Math::SmoothDamp(transform()->position(), followTarget->position(), posVelocity,
                                                       smoothTime, std::numeric_limits<float>::infinity(),
                                                       Time::deltaTime());
        transform()->SetPosition(next);
    }
    PlaceCamera();
}

void CamController::PlaceCamera() {
    if (!poses || !cam) return;
    CameraPoses::Pose pose;
    if (poses->Evaluate(*cam, transform()->position(), pose)) cam->transform()->SetPositionAndRotation(pose.position, pose.rotation);
    FitNearPlane();
}

void CamController::FitNearPlane() {
    if (lensNearClipPlane < 0.f) lensNearClipPlane = cam->nearClipPlane;
    const float height = cam->transform()->position().y - transform()->position().y;
    cam->nearClipPlane = std::max(lensNearClipPlane, nearPlaneHeightRatio * height);
}

void CamController::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("cam", cam);
    v("smoothTime", smoothTime);
    v("anim", anim);
    v("nearPlaneHeightRatio", nearPlaneHeightRatio);
}

LAPLINE_REGISTER_COMPONENT(CamController)

}  // namespace lapline
