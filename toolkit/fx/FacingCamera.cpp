/*
 * Copies the main camera's rotation on each update, so the object lies parallel to the view rather
 * than aiming at the camera's position.
 */
#include "toolkit/fx/FacingCamera.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace lapline {

void FacingCamera::Update() {
    if (const Camera* camera = Camera::main()) transform()->SetRotation(camera->transform()->rotation());
}

LAPLINE_REGISTER_COMPONENT(FacingCamera)

}  // namespace lapline
