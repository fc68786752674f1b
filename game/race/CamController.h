#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace lapline {

class Transform;

// The camera rig: it snaps to the player's car at every warm-up, then follows it smoothly.
// Its rotation is never changed; the framing comes from the camera's offset under the rig.
class CamController : public Behaviour {
    LAPLINE_COMPONENT(CamController, Behaviour)
public:
    Ref<Camera> cam;  // the game camera, under the rig (the UI projects through it)
    float smoothTime = 0.2f;  // seconds
    Ref<Transform> followTarget;
    glm::vec3 posVelocity{0.f};

    // Stores the target and moves the rig onto it at once; a null target stops the follow.
    void Setup(Transform* target);

    void LateUpdate() override;

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("cam", cam);
        v("smoothTime", smoothTime);
    }
};

}  // namespace lapline
