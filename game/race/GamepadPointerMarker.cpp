/*
 * Start builds one hidden disc as a child object, and LateUpdate places, colours and shows or
 * hides it each frame. It shows only while the gamepad pointer is visible, the current drawer is
 * the one receiving input, and the pointer's ray meets the ground in front of the camera.
 */
#include "game/race/GamepadPointerMarker.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMeshes.h"
#include "game/core/CoreController.h"
#include "game/race/RaceDrawer.h"

namespace lapline {

void GamepadPointerMarker::Start() {
    marker = GameObject::Create("Marker", transform());
    marker->AddComponent<MeshFilter>()->sharedMesh = ProceduralMeshes::Cylinder(radius, 0.5f, 32);
    Material m;
    m.color = color;
    m.lit = false;
    marker->AddComponent<MeshRenderer>()->materials = {m};
    // Hidden until LateUpdate has found a place for it.
    marker->SetActive(false);
}

bool GamepadPointerMarker::Shown() const { return marker && marker->activeSelf(); }

void GamepadPointerMarker::LateUpdate() {
    if (!marker) return;
    const auto& pointer = Input::gamepadPointer();
    const RaceDrawer* drawer = core ? core->CurrentDrawer() : nullptr;
    // The drawer is compared through its listener base, the type the core hands out; with no
    // drawer the test stops before core is used.
    const bool drawing = drawer && core->GetCurrentInputsListener() == static_cast<const IInputsListener*>(drawer);
    const Camera* camera = Camera::main();
    bool show = pointer.visible && drawing && camera;
    if (show) {
        // Where the pointer's ray meets the ground plane y = 0.
        const Ray ray = camera->ScreenPointToRay(pointer.position);
        // A nearly level ray is rejected before the division. From height 100 with direction y
        // -0.5 the distance is 200; a negative result lies behind the ray's origin.
        show = std::abs(ray.direction.y) > 1e-6f && -ray.origin.y / ray.direction.y > 0.f;
        if (show) {
            glm::vec3 ground = ray.GetPoint(-ray.origin.y / ray.direction.y);
            // Raised only after the hit is found, so x and z remain those of the ground point.
            ground.y = lift;
            marker->transform()->SetPosition(ground);
            const bool pressed = Input::GetGamepadButton(GamepadButton::A) ||
                                 Input::GetGamepadAxis(GamepadAxis::RightTrigger) >= 0.5f;
            marker->GetComponent<MeshRenderer>()->materials[0].color = pressed ? pressedColor : color;
        }
    }
    // The active state is switched only when it changes.
    if (marker->activeSelf() != show) marker->SetActive(show);
}

void GamepadPointerMarker::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("core", core);
    v("radius", radius);
    v("lift", lift);
    v("color", color);
    v("pressedColor", pressedColor);
}

LAPLINE_REGISTER_COMPONENT(GamepadPointerMarker)

}  // namespace lapline
