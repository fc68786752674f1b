/*
 * Converts between world, viewport and screen points for a perspective camera, and builds the two
 * matrices this needs. Screen functions only scale by the picture size and defer to the viewport
 * ones. Nothing is stored: each result depends on the arguments alone.
 */
#include "engine/render/CameraMath.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace lapline {
namespace {
// At least one pixel a side, so that the screen functions can divide by it.
glm::vec2 SafeSize(const glm::vec2& s) { return glm::max(s, glm::vec2(1.f)); }

// The point at NDC (x, y) and view depth `depth`.
glm::vec3 Unproject(const glm::mat4& view, const glm::mat4& projection, const glm::vec2& ndc, float depth) {
    const glm::mat4 invProj = glm::inverse(projection);
    // A point on the ray through ndc, in view space; then scaled to the requested depth.
    glm::vec4 v = invProj * glm::vec4(ndc, 0.f, 1.f);
    glm::vec3 p = glm::vec3(v) / v.w;
    // View space has the camera at its origin, so scaling slides p along its ray: (1, 2, 4) at
    // depth 10 becomes (2.5, 5, 10).
    p *= depth / p.z;
    return glm::vec3(glm::inverse(view) * glm::vec4(p, 1.f));
}
}  // namespace

glm::mat4 CameraMath::Projection(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane) {
    // The clamps keep the matrix invertible, which the unprojections rely on: an angle of 0 or 180
    // degrees, or far equal to near, would break it.
    const float fov = glm::radians(std::clamp(fieldOfViewDegrees, 0.01f, 179.f));
    const float n = std::max(nearPlane, 1e-4f);
    const float f = std::max(farPlane, n * 1.0001f);
    return glm::perspectiveLH_NO(fov, std::max(aspect, 1e-4f), n, f);
}

glm::mat4 CameraMath::View(const glm::vec3& position, const glm::quat& rotation) {
    // The conjugate equals the inverse only for a unit quaternion, hence the normalize. The
    // translation is undone first, then the rotation.
    return glm::mat4_cast(glm::conjugate(glm::normalize(rotation))) * glm::translate(glm::mat4(1.f), -position);
}

glm::vec3 CameraMath::WorldToViewportPoint(const glm::mat4& view, const glm::mat4& projection,
                                           const glm::vec3& world) {
    const glm::vec4 viewPos = view * glm::vec4(world, 1.f);
    const glm::vec4 clip = projection * viewPos;
    // Points in the camera's own plane have w = 0; a tiny divisor gives huge values instead of a
    // division by zero.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, viewPos.z};
}

glm::vec3 CameraMath::WorldToScreenPoint(const glm::mat4& view, const glm::mat4& projection,
                                         const glm::vec2& pixelSize, const glm::vec3& world) {
    const glm::vec3 v = WorldToViewportPoint(view, projection, world);
    const glm::vec2 s = SafeSize(pixelSize);
    return {v.x * s.x, v.y * s.y, v.z};
}

glm::vec3 CameraMath::ViewportToWorldPoint(const glm::mat4& view, const glm::mat4& projection,
                                           const glm::vec3& viewport) {
    // Maps [0, 1] to [-1, 1]: 0.75 becomes 0.5.
    const glm::vec2 ndc(viewport.x * 2.f - 1.f, viewport.y * 2.f - 1.f);
    return Unproject(view, projection, ndc, viewport.z);
}

glm::vec3 CameraMath::ScreenToWorldPoint(const glm::mat4& view, const glm::mat4& projection,
                                         const glm::vec2& pixelSize, const glm::vec3& screen) {
    const glm::vec2 s = SafeSize(pixelSize);
    return ViewportToWorldPoint(view, projection, {screen.x / s.x, screen.y / s.y, screen.z});
}

Ray CameraMath::ViewportPointToRay(const glm::mat4& view, const glm::mat4& projection, const glm::vec2& viewport) {
    // Unprojected in view space, then placed in the world: going through the combined matrix
    // loses precision when the camera is far from the origin.
    const glm::vec2 ndc(viewport.x * 2.f - 1.f, viewport.y * 2.f - 1.f);
    // NDC z = -1 is the near plane in this projection's clip range.
    const glm::vec4 nearP = glm::inverse(projection) * glm::vec4(ndc, -1.f, 1.f);
    const glm::vec3 onNear = glm::vec3(nearP) / nearP.w;
    const glm::mat4 cameraToWorld = glm::inverse(view);
    // With the eye at the view-space origin, the near point is also the direction towards it. The
    // mat3 turns it without adding the camera's position.
    return Ray(glm::vec3(cameraToWorld * glm::vec4(onNear, 1.f)), glm::mat3(cameraToWorld) * onNear);
}

Ray CameraMath::ScreenPointToRay(const glm::mat4& view, const glm::mat4& projection, const glm::vec2& pixelSize,
                                 const glm::vec2& screen) {
    const glm::vec2 s = SafeSize(pixelSize);
    return ViewportPointToRay(view, projection, screen / s);
}

}  // namespace lapline
