/*
 * Checks the conversions between world, viewport and screen points and the rays cast back from
 * them. Each test builds a view matrix from a camera pose and a projection from a vertical field
 * of view in degrees, an aspect ratio and the near and far distances, then passes both to the
 * conversions. Viewport coordinates run from 0 to 1 and screen ones in pixels, both with y growing
 * upwards, and z holds the depth in front of the camera in world units.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/CameraMath.h"

namespace lapline {
namespace {

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};

// Takes degrees. The rightmost factor acts first, so reordering them changes poses that turn about
// several axes. Euler(90, 0, 0) carries +z to -y and +y to +z, a camera looking straight down.
glm::quat Euler(float xDeg, float yDeg, float zDeg) {
    // Applied z, then x, then y, as the engine composes rotations.
    return glm::angleAxis(glm::radians(yDeg), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(xDeg), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(zDeg), glm::vec3(0, 0, 1));
}

const glm::vec2 kPixels(540.f, 960.f);

TEST(CameraMath, LooksAlongPlusZWithPlusXOnTheRightAndPlusYUp) {
    // glm::quat takes w first here, so this is the identity rotation.
    const glm::mat4 view = CameraMath::View(glm::vec3(0.f), glm::quat(1, 0, 0, 0));
    const glm::mat4 proj = CameraMath::Projection(60.f, kPixels.x / kPixels.y, 0.3f, 1000.f);

    glm::vec3 centre = CameraMath::WorldToViewportPoint(view, proj, {0.f, 0.f, 10.f});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 10.f, 1e-4f);

    glm::vec3 right = CameraMath::WorldToScreenPoint(view, proj, kPixels, {3.f, 0.f, 10.f});
    // At depth 10 the view reaches about 3.25 to each side, so x = 3 lands near pixel 519, well
    // right of the centre at 270.
    EXPECT_GT(right.x, kPixels.x * 0.5f + 1.f);
    EXPECT_NEAR(right.y, kPixels.y * 0.5f, 1e-3f);
    glm::vec3 up = CameraMath::WorldToScreenPoint(view, proj, kPixels, {0.f, 3.f, 10.f});
    EXPECT_GT(up.y, kPixels.y * 0.5f + 1.f);

    // The top edge of the view at depth d is at height d * tan(fov / 2).
    const float edge = 10.f * std::tan(glm::radians(30.f));
    EXPECT_NEAR(CameraMath::WorldToViewportPoint(view, proj, {0.f, edge, 10.f}).y, 1.f, 1e-4f);

    // A negative z is how a point behind the camera can be told from one in front.
    EXPECT_LT(CameraMath::WorldToViewportPoint(view, proj, {0.f, 0.f, -5.f}).z, 0.f);
}

TEST(CameraMath, TurnedCameraKeepsItsRightOnTheRight) {
    // Looking down at the ground from above, camera up along +z: +x is still on the right.
    const glm::quat down = Euler(90.f, 0.f, 0.f);
    const glm::mat4 view = CameraMath::View({0.f, 100.f, 0.f}, down);
    const glm::mat4 proj = CameraMath::Projection(60.f, 0.5625f, 0.3f, 1000.f);
    glm::vec3 east = CameraMath::WorldToViewportPoint(view, proj, {20.f, 0.f, 0.f});
    glm::vec3 north = CameraMath::WorldToViewportPoint(view, proj, {0.f, 0.f, 20.f});
    // From 100 up the view reaches about 32.5 to the side and 57.7 along z, so east.x comes to
    // about 0.81 and north.y to about 0.67.
    EXPECT_GT(east.x, 0.5f);
    EXPECT_NEAR(east.y, 0.5f, 1e-4f);
    EXPECT_GT(north.y, 0.5f);
    // Depth is measured along the viewing direction; the straight-line distance to this point
    // would be about 102.
    EXPECT_NEAR(north.z, 100.f, 1e-3f);
}

TEST(CameraMath, ScreenPointRaysAndWorldToScreenAgree) {
    const Pose poses[] = {
        {{0.f, 0.f, 0.f}, glm::quat(1, 0, 0, 0)},
        {{0.f, 400.f, -150.f}, Euler(70.f, 0.f, 0.f)},
        {{12.f, -3.f, 40.f}, Euler(-20.f, 135.f, 10.f)},
        {{-250.f, 30.f, 5.f}, Euler(5.f, -80.f, 0.f)},
    };
    // Covers a corner, the exact centre, the last pixel and two uneven positions, so a swapped
    // axis or a flipped y would show.
    const glm::vec2 screens[] = {{0.f, 0.f}, {270.f, 480.f}, {539.f, 959.f}, {12.5f, 900.f}, {400.f, 33.f}};
    for (const Pose& pose : poses) {
        const glm::mat4 view = CameraMath::View(pose.position, pose.rotation);
        const glm::mat4 proj = CameraMath::Projection(55.f, kPixels.x / kPixels.y, 0.5f, 2000.f);
        const glm::vec3 forward = pose.rotation * glm::vec3(0, 0, 1);
        for (const glm::vec2& s : screens) {
            SCOPED_TRACE(testing::Message() << "camera at " << pose.position.x << "," << pose.position.y << ","
                                            << pose.position.z << " screen " << s.x << "," << s.y);
            Ray ray = CameraMath::ScreenPointToRay(view, proj, kPixels, s);
            // Unit length matters below: GetPoint(d) and the projection onto the ray both count on
            // it.
            EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
            EXPECT_GT(glm::dot(ray.direction, forward), 0.f);
            // The ray starts on the near plane.
            EXPECT_NEAR(glm::dot(ray.origin - pose.position, forward), 0.5f, 1e-3f);
            for (float d : {1.f, 50.f, 700.f}) {
                // Goes from pixel to ray to world point and back; every point along the ray must
                // return to the pixel it came from.
                glm::vec3 back = CameraMath::WorldToScreenPoint(view, proj, kPixels, ray.GetPoint(d));
                EXPECT_NEAR(back.x, s.x, 0.02f);
                EXPECT_NEAR(back.y, s.y, 0.02f);
            }
            // ScreenToWorldPoint at a depth lands on the same ray at that depth.
            glm::vec3 w = CameraMath::ScreenToWorldPoint(view, proj, kPixels, {s.x, s.y, 80.f});
            EXPECT_NEAR(glm::dot(w - pose.position, forward), 80.f, 0.01f);
            // Removing the part of the offset that runs along the ray leaves the sideways part,
            // whose length is the distance of w from the ray.
            glm::vec3 off = w - ray.origin;
            EXPECT_LT(glm::length(off - ray.direction * glm::dot(off, ray.direction)), 0.01f);
        }
    }
}

TEST(CameraMath, ViewportCentreRayIsTheCameraForward) {
    const glm::quat rot = Euler(30.f, 45.f, 0.f);
    const glm::mat4 view = CameraMath::View({1.f, 2.f, 3.f}, rot);
    const glm::mat4 proj = CameraMath::Projection(60.f, 1.f, 0.3f, 100.f);
    Ray ray = CameraMath::ViewportPointToRay(view, proj, {0.5f, 0.5f});
    glm::vec3 forward = rot * glm::vec3(0, 0, 1);
    // The dot product of two unit vectors is 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(ray.direction, forward), 1.f, 1e-5f);
}

}  // namespace
}  // namespace lapline
