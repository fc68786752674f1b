#pragma once
#include <glm/vec3.hpp>

namespace lapline {

// What the frustum formulas need of a perspective camera: its vertical field of view in degrees,
// its width-to-height ratio and its world position.
struct CameraLens {
    float fieldOfView = 60.f;
    float aspect = 1.f;
    glm::vec3 position{0.f};
};

}  // namespace lapline
