#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace lapline {

class CoreController;
class GameObject;

// Shows where a gamepad's virtual finger touches while the route is drawn: a disc on the ground
// under the pointer its left stick moves (Input::gamepadPointer), brighter while the finger is
// down. Hidden when no gamepad is in use (the mouse moved last) and in every other game state:
// while racing the pad's finger only boosts, wherever it is.
class GamepadPointerMarker : public Behaviour {
    LAPLINE_COMPONENT(GamepadPointerMarker, Behaviour)
public:
    Ref<CoreController> core;  // authored
    float radius = 9.f;        // world units
    float lift = 3.f;          // above the ground, over the road and the drawn line
    Color color{1.f, 1.f, 1.f, 1.f};
    Color pressedColor{1.f, 0.85f, 0.2f, 1.f};

    // Whether the marker shows this frame, and where (world).
    bool Shown() const;

    void Start() override;
    void LateUpdate() override;
    void Fields(FieldVisitor& v) override;

private:
    GameObject* marker = nullptr;
};

}  // namespace lapline
