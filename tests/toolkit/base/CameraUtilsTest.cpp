/*
 * Checks the sizes and edges of a camera's view at a given depth, and the reverse step from a
 * wanted width to the camera's depth. Most of it works on a plain CameraLens, without a scene. The
 * last test shows that a real Camera gives the same results through LensOf.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "toolkit/base/CameraUtils.h"

using namespace lapline;

namespace {
// 60° vertical view, twice as tall as wide, 10 units behind the z = 0 plane and 5 up.
CameraLens Portrait() { return CameraLens{60.f, 0.5f, glm::vec3(3.f, 5.f, -10.f)}; }
// The tangent of half the vertical angle, about 0.577. At 10 units the view is 2 * 10 * 0.577 =
// 11.55 high, and at an aspect of 0.5 it is 5.77 wide.
const float kTan30 = std::tan(30.f * 3.14159265f / 180.f);
}  // namespace

TEST(CameraUtils, FrustumSizesAtADepth) {
    const CameraLens cam = Portrait();
    EXPECT_NEAR(CameraUtils::GetFrustumHeightAtZ(cam, 0.f), 10.f * 2.f * kTan30, 1e-4f);
    EXPECT_NEAR(CameraUtils::GetFrustumWidthAtZ(cam, 0.f), 10.f * kTan30, 1e-4f);
    EXPECT_FLOAT_EQ(CameraUtils::GetFrustumHeightAtZ(cam, -10.f), 0.f) << "at the camera itself";
    // Symmetric: 10 in front and 10 behind give the same height.
    EXPECT_FLOAT_EQ(CameraUtils::GetFrustumHeightAtZ(cam, 0.f), CameraUtils::GetFrustumHeightAtZ(cam, -20.f));

    const CamBounds b = CameraUtils::GetCamBounds(cam, 0.f);
    // The bounds are world heights around the camera's own y of 5: about 10.77 at the top and
    // -0.77 at the bottom.
    EXPECT_NEAR(b.top, 5.f + 10.f * kTan30, 1e-4f);
    EXPECT_NEAR(b.bottom, 5.f - 10.f * kTan30, 1e-4f);
}

TEST(CameraUtils, CameraDepthForAWidthPutsThatWidthOnScreen) {
    CameraLens cam = Portrait();
    for (float width : {1.f, 40.f, 400.f}) {
        // A width of 40 needs a distance of 40 / 0.577 = 69.28, which puts the camera at about
        // -44.28.
        const float camZ = CameraUtils::GetCamZForFrustumWidthAtZ(cam, 25.f, width);
        EXPECT_LT(camZ, 25.f) << "the camera stands in front of (below) the depth it frames";
        // The next round starts from this depth, so it also shows that the result doesn't depend
        // on where the camera stood.
        cam.position.z = camZ;
        EXPECT_NEAR(CameraUtils::GetFrustumWidthAtZ(cam, 25.f), width, width * 1e-5f);
    }
}

TEST(CameraUtils, SceneCameraUsesItsFieldOfViewAspectAndPosition) {
    Scene scene("camera");
    GameObject* go = GameObject::Create("Main Camera", &scene);
    auto* camera = go->AddComponent<Camera>();
    camera->fieldOfView = 40.f;
    go->transform()->SetPosition({0.f, 300.f, -50.f});

    const CameraLens lens = CameraUtils::LensOf(*camera);
    EXPECT_EQ(lens.fieldOfView, 40.f);
    EXPECT_EQ(lens.aspect, camera->aspect());
    EXPECT_EQ(lens.position, glm::vec3(0.f, 300.f, -50.f));
    EXPECT_FLOAT_EQ(CameraUtils::GetFrustumWidthAtZ(*camera, 150.f), CameraUtils::GetFrustumWidthAtZ(lens, 150.f));
    EXPECT_FLOAT_EQ(CameraUtils::GetCamBounds(*camera, 150.f).top, CameraUtils::GetCamBounds(lens, 150.f).top);
}
