/*
 * Turns a lens's vertical field of view, aspect and position into view sizes at a world depth.
 * Width and bounds both build on the height formula, so a change there reaches them.
 */
#include "toolkit/base/CameraUtils.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace lapline {
namespace {
constexpr float kDeg2Rad = 3.14159265358979f / 180.f;

float HalfFovTan(const CameraLens& cam) { return std::tan(cam.fieldOfView * 0.5f * kDeg2Rad); }
}  // namespace

CameraLens CameraUtils::LensOf(const Camera& cam) {
    return CameraLens{cam.fieldOfView, cam.aspect(), cam.transform()->position()};
}

float CameraUtils::GetFrustumHeightAtZ(const CameraLens& cam, float z) {
    return std::fabs(cam.position.z - z) * 2.f * HalfFovTan(cam);
}

float CameraUtils::GetFrustumWidthAtZ(const CameraLens& cam, float z) {
    return GetFrustumHeightAtZ(cam, z) * cam.aspect;
}

CamBounds CameraUtils::GetCamBounds(const CameraLens& cam, float z) {
    const float half = GetFrustumHeightAtZ(cam, z) * 0.5f;
    return CamBounds{cam.position.y + half, cam.position.y - half};
}

float CameraUtils::GetCamZForFrustumWidthAtZ(const CameraLens& cam, float z, float width) {
    // Solves the width formula for the camera's z on the minus side: at 90 degrees and aspect 2, a
    // width of 40 at z 0 gives 40 / (1 × -2 × 2) = -10.
    return z + width / (HalfFovTan(cam) * -2.f * cam.aspect);
}

}  // namespace lapline
