#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class Camera;
class Section;

// The framings of the game camera on one section, and how much each one counts right now.
// It sits on the object of the section's camera animation (Section.cameraAnim, with the shared
// controller anim/SectionCamera.json): each state of that animation — Drawing, Racing, Win,
// GameOver — holds its own weight at 1 and the others at 0, and its transitions on the section's
// booleans "IsRaceOnGoing", "IsWin" and "IsGameOver" cross-fade the weights. The camera rig
// (CamController) puts the camera at the weighted blend of the poses after every frame.
//   Overview: the whole loop from straight above (screen up = +z), centred and fitted into the
//             picture with `overviewMargin` around the road: for drawing.
//   Chase:    `chaseOffset` from the rig, which follows the player's car, looking at the car.
//   Win:      `winOffset` from the rig, closer and lower, looking at the car.
//   Crash:    the loop again, pulled back by `crashZoom` and tilted to `crashPitch` degrees below
//             the horizon. It must stay a view the player can draw in: a revive draws from it.
class CameraPoses : public Behaviour {
    LAPLINE_COMPONENT(CameraPoses, Behaviour)
public:
    struct Pose {
        glm::vec3 position{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    };

    // Authored.
    Ref<Section> section;  // the loop the overview frames; the nearest ancestor section when empty
    float overviewMargin = 40.f;  // units of ground kept visible around the road
    glm::vec3 chaseOffset{0.f, 170.f, -150.f};
    glm::vec3 winOffset{0.f, 45.f, -70.f};
    float crashZoom = 1.15f;
    float crashPitch = 70.f;

    // Animated weights (the section's camera animation writes them).
    float overviewWeight = 1.f;
    float chaseWeight = 0.f;
    float winWeight = 0.f;
    float crashWeight = 0.f;

    // The blend of the poses for `cam`'s lens with the rig at `rigPosition`, weighted by the
    // current weights; false (out untouched) when every weight is 0 or less.
    bool Evaluate(const Camera& cam, const glm::vec3& rigPosition, Pose& out) const;

    // Overview for a lens of vertical field of view `fovDegrees` and aspect width / height.
    Pose Overview(float fovDegrees, float aspect) const;
    Pose Crash(float fovDegrees, float aspect) const;
    static Pose LookingAt(const glm::vec3& position, const glm::vec3& target);

    void Awake() override;
    void Fields(FieldVisitor& v) override;

private:
    // Centre and half extents (x, z) of the road's footprint, margin included; false without a path.
    bool LoopBounds(glm::vec3& centre, float& halfX, float& halfZ) const;
    // The corners of the section's base path, worked out again only when the path differs from
    // the copy they were taken from (a compare of its bytes costs far less than the scan; the
    // overview asks every frame).
    void UpdatePathBounds(const std::vector<glm::vec3>& path) const;
    mutable std::vector<glm::vec3> boundsPath_;
    mutable glm::vec3 boundsLo_{0.f}, boundsHi_{0.f};
    // Height above the ground at which a straight-down lens sees the half extents.
    static float FitDistance(float halfX, float halfZ, float fovDegrees, float aspect);
};

}  // namespace lapline
