#pragma once
#include "toolkit/base/CamBounds.h"
#include "toolkit/base/CameraLens.h"

namespace lapline {

class Camera;

// Frustum sizes of a perspective camera at a world depth z (single precision throughout).
class CameraUtils {
public:
    // |camera z − z| × 2 × tan(fov / 2): the same in front of and behind the camera.
    static float GetFrustumHeightAtZ(const CameraLens& cam, float z);
    static float GetFrustumWidthAtZ(const CameraLens& cam, float z);
    // The world heights of the top and bottom edges of the view at depth z.
    static CamBounds GetCamBounds(const CameraLens& cam, float z);
    // The camera depth at which the view is exactly `width` wide at depth z (in front, toward −z).
    static float GetCamZForFrustumWidthAtZ(const CameraLens& cam, float z, float width);

    // The same for a scene camera: its field of view, its picture's aspect and its world position.
    static CameraLens LensOf(const Camera& cam);
    static float GetFrustumHeightAtZ(const Camera& cam, float z) { return GetFrustumHeightAtZ(LensOf(cam), z); }
    static float GetFrustumWidthAtZ(const Camera& cam, float z) { return GetFrustumWidthAtZ(LensOf(cam), z); }
    static CamBounds GetCamBounds(const Camera& cam, float z) { return GetCamBounds(LensOf(cam), z); }
    static float GetCamZForFrustumWidthAtZ(const Camera& cam, float z, float width) {
        return GetCamZForFrustumWidthAtZ(LensOf(cam), z, width);
    }
};

}  // namespace lapline
