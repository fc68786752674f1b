#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Ray.h"

namespace lapline {

// The projection formulas of a perspective camera in the engine's left-handed world (y up,
// +z forward, +x right). View space is left-handed too: a camera looks along its local +z, so
// with the camera looking along world +z, world +x lands on the right of the picture. The
// projection maps view depths [near, far] to OpenGL's clip range.
//
// Viewport points: x, y in [0, 1] from the bottom-left; screen points: pixels from the
// bottom-left; in both, z is the depth in world units along the camera's forward axis (negative
// behind the camera, where x and y are mirrored by the projection and mean nothing).
class CameraMath {
public:
    static glm::mat4 Projection(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);
    // The inverse of the camera's rigid placement (scale is ignored).
    static glm::mat4 View(const glm::vec3& position, const glm::quat& rotation);

    static glm::vec3 WorldToViewportPoint(const glm::mat4& view, const glm::mat4& projection,
                                          const glm::vec3& world);
    static glm::vec3 WorldToScreenPoint(const glm::mat4& view, const glm::mat4& projection,
                                        const glm::vec2& pixelSize, const glm::vec3& world);
    // The world point at depth `viewport.z` in front of the camera through a viewport point.
    static glm::vec3 ViewportToWorldPoint(const glm::mat4& view, const glm::mat4& projection,
                                          const glm::vec3& viewport);
    static glm::vec3 ScreenToWorldPoint(const glm::mat4& view, const glm::mat4& projection,
                                        const glm::vec2& pixelSize, const glm::vec3& screen);
    // The ray from the near plane through a viewport / screen point, away from the camera.
    static Ray ViewportPointToRay(const glm::mat4& view, const glm::mat4& projection, const glm::vec2& viewport);
    static Ray ScreenPointToRay(const glm::mat4& view, const glm::mat4& projection, const glm::vec2& pixelSize,
                                const glm::vec2& screen);
};

}  // namespace lapline
