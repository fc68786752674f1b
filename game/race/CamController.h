#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class Animator;
class Camera;
class CameraPoses;
class Transform;

// The camera rig: it snaps to the player's car at every warm-up, then follows it smoothly. Its
// own rotation is never changed. The camera under it is framed by the followed car's section:
// when that section's camera animation object carries CameraPoses, the camera is put at their
// blend after every frame (overview while drawing, chase while racing, the win and crash
// framings); otherwise it keeps its authored offset under the rig.
class CamController : public Behaviour {
    LAPLINE_COMPONENT(CamController, Behaviour)
public:
    Ref<Camera> cam;          // the game camera, under the rig (the UI projects through it)
    float smoothTime = 0.2f;  // seconds
    Ref<Animator> anim;       // the rig's own camera animation, if any; not driven here
    Ref<Transform> followTarget;
    glm::vec3 posVelocity{0.f};
    // Run time: the framings of the followed car's section, found by Setup.
    Ref<CameraPoses> poses;
    // The near plane follows the camera's height above the rig (which rides on the car, on the
    // ground): this fraction of it, never nearer than the lens's own authored near plane. A 24-bit
    // depth buffer tells apart about distance^2 / (near * 2^24) units, so with a 1-unit near
    // plane the road and the grass 0.08 under it fight in the framings that show the whole loop
    // from ~1000 units away. Nothing on a section stands taller than ~20 units, so a camera h
    // above the ground has nothing nearer than h - 20, which 0.2 h stays under down to h = 25.
    float nearPlaneHeightRatio = 0.2f;

    // Stores the target, moves the rig onto it at once and takes the framings of the target's
    // section; a null target stops the follow.
    void Setup(Transform* target);

    void LateUpdate() override;

    void Fields(FieldVisitor& v) override;

    // The poses of the section that `target`'s car races on: on the object of that section's
    // camera animation; null when there are none.
    static CameraPoses* PosesOf(Transform* target);

private:
    void PlaceCamera();
    void FitNearPlane();

    float lensNearClipPlane = -1.f;  // the camera's authored near plane, read once
};

}  // namespace lapline
