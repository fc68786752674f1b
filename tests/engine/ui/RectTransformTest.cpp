#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "UITestWorld.h"

namespace lapline::ui {
namespace {

struct LayoutCase {
    const char* name;
    glm::ivec2 screen;
    float match;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    glm::vec2 bottomLeft, topRight;  // expected world corners, screen pixels
};

class RectLayout : public UITestWorld, public ::testing::WithParamInterface<LayoutCase> {};

// A rectangle lands where its anchors, pivot, anchored position and size put it, at portrait and
// landscape screen sizes, with the canvas scaled to the 1080×1920 reference by width or height.
TEST_P(RectLayout, CornersFollowAnchorsPivotAndTheScaler) {
    const LayoutCase& c = GetParam();
    Screen::SetSize(c.screen.x, c.screen.y);
    Canvas* canvas = MakeCanvas("Canvas", c.match);
    RectTransform* r = MakeRect("R", canvas, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    ui.Update();
    glm::vec3 corners[4];
    r->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 1e-3f);
    EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 1e-3f);
    EXPECT_NEAR(corners[2].x, c.topRight.x, 1e-3f);
    EXPECT_NEAR(corners[2].y, c.topRight.y, 1e-3f);
    // The canvas covers the screen exactly.
    canvas->rectTransform()->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 0.f, 1e-3f);
    EXPECT_NEAR(corners[2].x, float(c.screen.x), 1e-2f);
    EXPECT_NEAR(corners[2].y, float(c.screen.y), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    UI, RectLayout,
    ::testing::Values(
        // 540×960 is half the reference: every canvas unit is half a pixel.
        LayoutCase{"PortraitCentre", {540, 960}, 0.f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
                   {220, 455}, {320, 505}},
        LayoutCase{"PortraitTopRightCorner", {540, 960}, 0.f, {1, 1}, {1, 1}, {1, 1}, {-20, -40}, {100, 100},
                   {480, 890}, {530, 940}},
        LayoutCase{"PortraitBottomStretch", {540, 960}, 0.f, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 200},
                   {10, 15}, {530, 115}},
        LayoutCase{"PortraitPivotOffset", {540, 960}, 1.f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 1.f}, {100, 0}, {200, 100},
                   {320, 430}, {420, 480}},
        LayoutCase{"FullReference", {1080, 1920}, 0.5f, {1, 1}, {1, 1}, {1, 1}, {-20, -40}, {100, 100},
                   {960, 1780}, {1060, 1880}},
        // Landscape 1920×1080 matched to the height: 0.5625 pixels a unit, the canvas 3413 units wide.
        LayoutCase{"LandscapeByHeightCentre", {1920, 1080}, 1.f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                   {200, 100}, {960 - 56.25f, 540 - 28.125f}, {960 + 56.25f, 540 + 28.125f}},
        LayoutCase{"LandscapeByHeightTopRight", {1920, 1080}, 1.f, {1, 1}, {1, 1}, {1, 1}, {-20, -40}, {100, 100},
                   {1920 - 120 * 0.5625f, 1080 - 140 * 0.5625f}, {1920 - 20 * 0.5625f, 1080 - 40 * 0.5625f}},
        // Matched to the width instead: 1.778 pixels a unit, the canvas 607.5 units high.
        LayoutCase{"LandscapeByWidthFullStretch", {1920, 1080}, 0.f, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80},
                   {40 * 1920 / 1080.f, 40 * 1920 / 1080.f}, {1920 - 40 * 1920 / 1080.f, 1080 - 40 * 1920 / 1080.f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UITestWorld, NestedRectanglesFollowTheirParentAndItsScale) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
    RectTransform* child = MakeRect("Child", panel, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50});
    ui.Update();
    glm::vec3 c[4];
    child->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 25.f, 1e-3f);
    EXPECT_NEAR(c[0].y, 25.f, 1e-3f);
    // The panel grows twice as big about its centre: the child's corner moves out with it.
    panel->transform()->SetLocalScale({2.f, 2.f, 1.f});
    ui.Update();
    child->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 270.f - 245.f * 2.f, 1e-3f);
    EXPECT_NEAR(c[2].x, 270.f - 245.f * 2.f + 50.f, 1e-3f);
    // The parent resizes: the child, pinned to its bottom-left, follows without being touched.
    panel->transform()->SetLocalScale(glm::vec3(1.f));
    panel->SetSizeDelta({-200, -200});
    ui.Update();
    child->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 50.f, 1e-3f);
    // The window turns landscape: the whole layout is fitted again.
    Screen::SetSize(960, 540);
    ui.Update();
    EXPECT_NEAR(canvas->scaleFactor(), 960.f / 1080.f, 1e-5f);
    child->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 100.f * 960.f / 1080.f, 1e-3f);
}

// Screen, rectangle-local and canvas points convert both ways, through rotation and scale; a
// world point seen by a camera lands where the camera shows it, and not at all behind it.
TEST_F(UITestWorld, ScreenCanvasAndWorldPointsConvert) {
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeRect("R", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 200}, {300, 100});
    r->transform()->SetLocalEulerAngles({0.f, 0.f, 30.f});
    r->transform()->SetLocalScale({1.5f, 0.5f, 1.f});
    ui.Update();

    glm::vec2 canvasPoint;
    ASSERT_TRUE(RectTransform::ScreenToCanvasPoint(*canvas, {270, 480}, canvasPoint));
    EXPECT_NEAR(canvasPoint.x, 0.f, 1e-3f);
    ASSERT_TRUE(RectTransform::ScreenToCanvasPoint(*canvas, {0, 0}, canvasPoint));
    EXPECT_NEAR(canvasPoint.x, -540.f, 1e-3f);
    EXPECT_NEAR(canvasPoint.y, -960.f, 1e-3f);
    const glm::vec2 back = RectTransform::CanvasToScreenPoint(*canvas, {540, 960});
    EXPECT_NEAR(back.x, 540.f, 1e-3f);
    EXPECT_NEAR(back.y, 960.f, 1e-3f);

    for (glm::vec2 local : {glm::vec2(0, 0), glm::vec2(140, -45), glm::vec2(-150, 50)}) {
        const glm::vec2 s = r->LocalToScreenPoint(local);
        glm::vec2 again;
        ASSERT_TRUE(r->ScreenToLocalPoint(s, again));
        EXPECT_NEAR(again.x, local.x, 1e-2f);
        EXPECT_NEAR(again.y, local.y, 1e-2f);
    }
    // The pivot is at the anchored position from the canvas centre, in screen pixels.
    const glm::vec2 pivot = r->LocalToScreenPoint({0, 0});
    EXPECT_NEAR(pivot.x, 270.f + 50.f, 1e-3f);
    EXPECT_NEAR(pivot.y, 480.f + 100.f, 1e-3f);
    EXPECT_TRUE(r->ContainsScreenPoint(r->LocalToScreenPoint({149, 49})));
    EXPECT_FALSE(r->ContainsScreenPoint(r->LocalToScreenPoint({151, 0})));
    // Turned edge-on, the rectangle has no point under the screen.
    r->transform()->SetLocalEulerAngles({0.f, 90.f, 0.f});
    ui.Update();
    glm::vec2 none;
    EXPECT_FALSE(r->ScreenToLocalPoint({270, 480}, none));

    GameObject* camObject = GameObject::Create("Camera", &scene);
    auto* cam = camObject->AddComponent<Camera>();
    camObject->transform()->SetPosition({0, 0, -10});
    RectTransform* flat = MakeRect("Flat", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    ui.Update();
    glm::vec2 local;
    ASSERT_TRUE(flat->WorldToLocalPoint(*cam, {0, 0, 0}, local)) << "straight ahead: the screen centre";
    EXPECT_NEAR(local.x, 0.f, 1e-2f);
    EXPECT_NEAR(local.y, 0.f, 1e-2f);
    const glm::vec3 s = cam->WorldToScreenPoint({2, 1, 5});
    ASSERT_TRUE(flat->WorldToLocalPoint(*cam, {2, 1, 5}, local));
    EXPECT_NEAR(local.x, (s.x - 270.f) * 2.f, 1e-2f);
    EXPECT_NEAR(local.y, (s.y - 480.f) * 2.f, 1e-2f);
    EXPECT_FALSE(flat->WorldToLocalPoint(*cam, {0, 0, -20}, local)) << "behind the camera";
}

// Moving the Transform directly (a placement, an animation of localPosition) moves the anchored
// position with it, and the layout keeps it there instead of snapping it back.
TEST_F(UITestWorld, MovingTheTransformMovesTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas();
    RectTransform* r = MakeRect("R", canvas, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50});
    ui.Update();
    EXPECT_EQ(r->transform()->localPosition(), glm::vec3(-440, -860, 0)) << "the canvas centre is the origin";
    r->transform()->SetLocalPosition({10, 20, 0});
    EXPECT_EQ(r->anchoredPosition(), glm::vec2(550, 980));
    ui.Update();
    EXPECT_EQ(r->transform()->localPosition(), glm::vec3(10, 20, 0));
    r->SetAnchoredPosition({0, 0});
    ui.Update();
    EXPECT_EQ(r->transform()->localPosition(), glm::vec3(-540, -960, 0));
}

}  // namespace
}  // namespace lapline::ui
