#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/JsonFields.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "UITestWorld.h"

namespace lapline::ui {
namespace {

// A menu's "Show" clip: the panel slides up from 400 units below, grows from 0.5 to 1, fades in
// through its group, and its title's colour goes from clear to opaque, in half a second.
constexpr const char* kShow = R"({
  "parameters": [{"name": "Show", "type": "trigger"}],
  "clips": [{"name": "Show", "curves": [
    {"component": "RectTransform", "property": "anchoredPosition.y", "curve": [[0, -400, 0, 0], [0.5, 0, 0, 0]]},
    {"component": "RectTransform", "property": "localScale.x", "curve": [[0, 0.5, 0, 0], [0.5, 1, 0, 0]]},
    {"component": "CanvasGroup", "property": "alpha", "curve": [[0, 0, 2, 2], [0.5, 1, 2, 2]]},
    {"path": "Title", "component": "Image", "property": "color.a", "curve": [[0, 0, 2, 2], [0.5, 1, 2, 2]]}]}],
  "states": [
    {"name": "Hidden", "transitions": [{"to": "Shown", "conditions": [{"parameter": "Show", "mode": "if"}]}]},
    {"name": "Shown", "clip": "Show"}]})";

TEST_F(UITestWorld, ShowClipsAnimateRectanglesGroupsAndColours) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 800});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    Image* title = MakeImage("Title", panel, {0, 300}, {400, 100});
    auto* animator = panel->gameObject()->AddComponent<Animator>();
    ContentErrors errors;
    animator->controller = AnimatorController::FromJson(Json::parse(kShow), "show.json", errors);
    ASSERT_TRUE(animator->controller) << (errors.errors.empty() ? "" : errors.errors[0]);
    Frame();
    animator->SetTrigger("Show");
    Frame();
    EXPECT_LT(panel->anchoredPosition().y, -300.f);
    EXPECT_LT(group->alpha(), 0.2f);
    EXPECT_LT(title->color().a, 0.2f);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FLOAT_EQ(panel->anchoredPosition().y, 0.f);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    EXPECT_FLOAT_EQ(title->color().a, 1.f);
    // The layout placed what the animation set: the title sits 300 units above the screen centre.
    glm::vec3 c[4];
    title->rectTransform()->GetWorldCorners(c);
    EXPECT_NEAR((c[0].y + c[2].y) / 2.f, 480.f + 150.f, 1e-3f);
}

}  // namespace
}  // namespace lapline::ui
