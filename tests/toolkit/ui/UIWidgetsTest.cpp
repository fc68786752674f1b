/*
 * Checks toolkit UI components by running a small scene frame by frame and reading back positions,
 * event counts, hit tests and label texts. The fixtures share one scene helper, which supplies the
 * canvas, the input queue and a fixed step of 1/8 s, so expected values can be worked out by
 * counting frames. A test builds its rectangles, switches objects on or pushes finger events, runs
 * frames and then compares. Components are often added to an inactive object, so that their fields
 * are set before the first activation sees them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/StyledText.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEventSystem.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIAlignToWorldTarget.h"
#include "toolkit/ui/UIHoldButton.h"
#include "toolkit/ui/UIInputBlocker.h"
#include "toolkit/ui/UIMoveToTarget.h"
#include "toolkit/ui/UINonDrawingGraphic.h"
#include "toolkit/ui/UIToggleOffGraphic.h"
#include "toolkit/ui/UITouchable.h"
#include "toolkit/ui/UIUtils.h"

using namespace lapline;

namespace {

// The scene is a base class, so it is fully built before any SetUp runs, and googletest makes a
// new fixture for each test: no object or input carries over.
class WidgetsTest : public ::testing::Test, public UITestScene {};

// ---------------------------------------------------------------- mover

class MoverTest : public WidgetsTest {
protected:
    // The coin stays switched off until a test activates it, which leaves room to change the
    // duration or add subscribers before the move begins.
    void SetUp() override {
        GameObject* target = Rect("Target", {400, 200}, {10, 10});
        coinGo = Rect("Coin", {0, 0}, {10, 10});
        coinGo->SetActive(false);
        mover = coinGo->AddComponent<UIMoveToTarget>();
        mover->target = target->GetComponent<ui::RectTransform>();
        mover->autoStart = false;
        mover->initialDelay = 0.25f;
        mover->animDuration = 0.5f;
        // Over a duration of 0.5 s, one frame of 1/8 s is a quarter of the curve, so x advances
        // 400 * 0.25 = 100 units a step.
        mover->xCurve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
        mover->yCurve = AnimationCurve::Constant(0.f, 1.f, 1.f);  // y jumps at the first step
        mover->onMoveDone.Subscribe([this] { ++done; });
        rect = coinGo->GetComponent<ui::RectTransform>();
    }
    glm::vec2 Pos() const { return rect->anchoredPosition(); }

    GameObject* coinGo = nullptr;
    UIMoveToTarget* mover = nullptr;
    ui::RectTransform* rect = nullptr;
    int done = 0;
};

TEST_F(MoverTest, WaitsItsDelayThenFollowsEachAxisCurveToTheTarget) {
    coinGo->SetActive(true);  // enabling starts a move
    std::vector<glm::vec2> path;
    // Eight frames outlast the move, so the tail of the path also shows that the coin rests on the
    // target and that the end is reported once.
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        path.push_back(Pos());
    }
    // End of frame 1, then 0.25 s of game time: the delay ends in frame 3's routines, which take
    // the first step, and that frame's end takes the second; then one step of 1/8 s a frame.
    const std::vector<glm::vec2> expected = {{0, 0}, {0, 0}, {200, 200}, {300, 200}, {400, 200}, {400, 200}, {400, 200}, {400, 200}};
    // The comparison is exact. That works because 1/8, 0.25 and 0.5 have exact binary values; a
    // step such as 0.1 would need a tolerance.
    EXPECT_EQ(path, expected);
    EXPECT_EQ(done, 1);
}

TEST_F(MoverTest, ZeroDurationEndsRightAfterTheDelayWithoutMoving) {
    mover->animDuration = 0.f;
    mover->destroyOnEnd = true;
    // Read where it ends while it still exists: it is destroyed at the end of that frame.
    glm::vec2 atEnd(-1.f);
    // `atEnd` starts at -1, a place the coin never has here, so a callback that did not run cannot
    // pass for one that read (0, 0).
    mover->onMoveDone.Subscribe([&] { atEnd = Pos(); });
    const Ref<GameObject> coin(coinGo);  // a weak handle: the object itself is gone once destroyed
    coinGo->SetActive(true);
    // The delay of 0.25 s is counted from the end of frame 1, so after two frames it is still
    // running; the third frame ends it.
    Frames(2);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    // With no duration no step is taken, so the coin is still at its start and not at (400, 200).
    EXPECT_EQ(atEnd, glm::vec2(0.f));
    Frames(1);
    EXPECT_FALSE(coin) << "not from a pool: destroyed";
}

// Moves are not merged or restarted: each StartMove adds a run with its own delay, and each run
// reports its own end.
TEST_F(MoverTest, EveryStartRunsItsOwnMoveAndDeactivationEndsThemAll) {
    coinGo->SetActive(true);
    Frames(2);
    mover->StartMove();
    // Seven frames have now passed for the first move but only five for the second, which began
    // two frames later. Two more frames bring the second to the same age.
    Frames(5);
    EXPECT_EQ(done, 1) << "the first ends, the second still runs";
    Frames(2);
    EXPECT_EQ(done, 2);
    mover->StartMove();
    // Three frames take the move past its delay and into its steps, so the switch-off hits a move
    // under way.
    Frames(3);
    coinGo->SetActive(false);
    // Six more frames would be enough for the move to finish if it had survived, so an unchanged
    // count means it was ended and not just late.
    Frames(6);
    EXPECT_EQ(done, 2) << "switched off mid-move: that move is gone";
}

// ---------------------------------------------------------------- placement

class PlacementTest : public WidgetsTest {
protected:
    // The align calls are given no camera, so they depend on the one made here, which carries the
    // MainCamera tag. It sits at z = -10, which puts points with a smaller z behind it.
    void SetUp() override {
        GameObject* camGo = GameObject::Create("Main Camera", &scene);
        camGo->SetTag("MainCamera");
        camera = camGo->AddComponent<Camera>();
        camGo->transform()->SetPosition({0.f, 0.f, -10.f});  // looking along +z
        markerGo = Rect("Marker", {0, 0}, {50, 50});
        marker = markerGo->GetComponent<ui::RectTransform>();
        Frames(1);
    }
    // This is relative to the marker's parent and in canvas units, unlike GetWorldCorners, which
    // the tests compare with screen pixels.
    glm::vec2 Local() const { return glm::vec2(marker->transform()->localPosition()); }
    Camera* camera = nullptr;
    GameObject* markerGo = nullptr;
    ui::RectTransform* marker = nullptr;
};

TEST_F(PlacementTest, ARectangleGoesOverTheWorldPointAndStaysPutBehindTheCamera) {
    // The point lies on the camera's axis, so it belongs at the canvas centre, which is local (0,
    // 0).
    UIUtils::AlignToWorldPosition({0.f, 0.f, 10.f}, *marker);
    EXPECT_NEAR(Local().x, 0.f, 1e-3f);
    EXPECT_NEAR(Local().y, 0.f, 1e-3f);

    // A point the camera sees at viewport (0.75, 0.25) lands at that fraction of the canvas.
    const glm::vec3 p = camera->ViewportToWorldPoint({0.75f, 0.25f, 20.f});
    UIUtils::AlignToWorldPosition(p, *marker);
    // Viewport fractions count from the lower left corner and local positions from the centre:
    // 0.75 is 0.25 right of the middle, or 270 units, and 0.25 is 0.25 below it, or -480 units.
    EXPECT_NEAR(Local().x, 0.25f * 1080.f, 0.05f);
    EXPECT_NEAR(Local().y, -0.25f * 1920.f, 0.05f);
    Frames(1);
    glm::vec3 corners[4];
    marker->GetWorldCorners(corners);
    const glm::vec3 screen = camera->WorldToScreenPoint(p);
    // Corners 0 and 2 are opposite, so their average is the rectangle's centre. At scale 0.5 the
    // 270 units become 135 pixels, and 270 + 135 = 405 is 0.75 of the 540 pixel width.
    EXPECT_NEAR((corners[0].x + corners[2].x) / 2, screen.x, 0.05f) << "over the point on screen";
    EXPECT_NEAR((corners[0].y + corners[2].y) / 2, screen.y, 0.05f);

    // The world point has z = -20 and the camera looks along +z from -10. The exact comparison
    // shows that the position is not written at all.
    const glm::vec2 before = Local();
    UIUtils::AlignToWorldPosition({5.f, 5.f, -20.f}, *marker);
    EXPECT_EQ(Local(), before) << "behind the camera: left where it was";
}

TEST_F(PlacementTest, InsideAnOffsetParentAndFollowingAMovingTarget) {
    GameObject* holder = Rect("Holder", {200, 100}, {10, 10});
    // Passing false keeps the local values instead of the world position, so the marker moves
    // along with its new parent.
    marker->transform()->SetParent(holder->transform(), false);
    auto* follower = markerGo->AddComponent<UIAlignToWorldTarget>();
    auto* car = GameObject::Create("Car", &scene);
    car->transform()->SetPosition({0.f, 0.f, 10.f});
    follower->target = car->transform();
    follower->keepAligned = true;
    Frames(2);
    glm::vec3 corners[4];
    marker->GetWorldCorners(corners);
    EXPECT_NEAR((corners[0].x + corners[2].x) / 2, 270.f, 0.05f) << "screen centre";
    // The holder sits 200 units right of the centre, so a marker over the centre needs a local x
    // of -200.
    EXPECT_NEAR(Local().x, -200.f, 1e-3f) << "the parent's offset taken out";

    // Nothing calls the follower after this: keepAligned has to pick up the new place by itself.
    // Viewport x 0.25 is 0.25 * 540 = 135 pixels.
    car->transform()->SetPosition(camera->ViewportToWorldPoint({0.25f, 0.5f, 20.f}));
    Frames(2);
    marker->GetWorldCorners(corners);
    EXPECT_NEAR((corners[0].x + corners[2].x) / 2, 135.f, 0.05f);
}

// ---------------------------------------------------------------- what lies under a point

TEST_F(WidgetsTest, InputIsBlockedOverButtonsAndBlockersOnly) {
    GameObject* buttonGo = ImageRect("Button", {-300, 0}, {200, 200});
    buttonGo->AddComponent<ui::Button>();
    GameObject* blocker = Rect("Blocker", {300, 0}, {200, 200});
    // Rect adds no image, so this graphic is what gives the blocker an area to hit.
    blocker->AddComponent<UINonDrawingGraphic>();
    blocker->AddComponent<UIInputBlocker>();
    GameObject* picture = ImageRect("Picture", {0, 600}, {200, 200});
    ImageRect("Switch", {0, -300}, {200, 100})->AddComponent<ui::Toggle>();
    Frames(1);
    EXPECT_TRUE(UIUtils::IsInputBlocked(Screen({0, -300}))) << "a toggle is a control too";

    EXPECT_FALSE(UIUtils::IsInputBlocked(Screen({0, -600}))) << "empty area";
    EXPECT_TRUE(UIUtils::IsInputBlocked(Screen({-300, 0})));
    EXPECT_TRUE(UIUtils::IsInputBlocked(Screen({300, 50})));
    EXPECT_FALSE(UIUtils::IsInputBlocked(Screen({0, 600}))) << "a mere picture does not block";
    // DoesCoordContain asks about one given object, so the picture counts here although it does
    // not block input.
    EXPECT_TRUE(UIUtils::DoesCoordContain(Screen({0, 600}), picture));
    EXPECT_FALSE(UIUtils::DoesCoordContain(Screen({0, 600}), buttonGo));
    EXPECT_FALSE(UIUtils::DoesCoordContain(Screen({0, 600}), nullptr));

    // A group that lets ray casts through takes the button with it.
    buttonGo->AddComponent<ui::CanvasGroup>()->SetBlocksRaycasts(false);
    // A frame runs between the change to the group and the next query, as it does after the
    // objects are first built.
    Frames(1);
    EXPECT_FALSE(UIUtils::IsInputBlocked(Screen({-300, 0})));
}

TEST_F(WidgetsTest, TouchAreasDrawNothingAndAreHit) {
    GameObject* area = Rect("Area", {0, 0}, {300, 300});
    auto* touchable = area->AddComponent<UITouchable>();
    GameObject* ghost = Rect("Ghost", {0, 500}, {300, 300});
    auto* nonDrawing = ghost->AddComponent<UINonDrawingGraphic>();
    Frames(1);
    EXPECT_TRUE(UIUtils::DoesCoordContain(Screen({100, 100}), area));
    EXPECT_TRUE(UIUtils::DoesCoordContain(Screen({0, 500}), ghost));
    // The rectangle covers y from 350 to 650, so 700 misses it.
    EXPECT_FALSE(UIUtils::DoesCoordContain(Screen({0, 700}), ghost)) << "outside its rectangle";
    EXPECT_EQ(touchable->screenVertices().size(), 0u);
    EXPECT_EQ(nonDrawing->screenVertices().size(), 0u);
    // The count is taken before two changes that would make an ordinary graphic rebuild, so the
    // later comparison covers both.
    const auto rebuilt = nonDrawing->rebuildCount();
    nonDrawing->SetColor(Color::Red());
    nonDrawing->SetVerticesDirty();
    Frames(1);
    EXPECT_EQ(nonDrawing->rebuildCount(), rebuilt) << "never asks for a rebuild";
}

// ---------------------------------------------------------------- hold button, toggle picture

TEST_F(WidgetsTest, HoldButtonFiresOncePerPressHeldLongerThanItsDuration) {
    GameObject* go = ImageRect("Hold", {0, 0}, {300, 300});
    auto* hold = go->AddComponent<UIHoldButton>();
    hold->holdDuration = 0.5f;
    int fired = 0;
    hold->onHold += [&] { ++fired; };
    // -1 stands for "not pressed"; the checks below expect 0 or more during a press and -1 again
    // after the release.
    EXPECT_EQ(hold->holdTime, -1.f);
    Frames(1);

    Finger(WindowEvent::Type::FingerDown, Screen({0, 0}));
    // This frame takes in the press, and the hold is counted from here: four more frames make 4 *
    // 0.125 = 0.5 s, and the fifth makes 0.625 s.
    Frames(1);
    const float pressed = hold->holdTime;
    EXPECT_GE(pressed, 0.f);
    Frames(4);  // held exactly 0.5 s
    EXPECT_EQ(fired, 0) << "exactly the duration is not longer than it";
    Frames(1);
    EXPECT_EQ(fired, 1);
    Frames(8);
    EXPECT_EQ(fired, 1) << "one event per press";

    Finger(WindowEvent::Type::FingerUp, Screen({0, 0}));
    Frames(1);
    EXPECT_EQ(hold->holdTime, -1.f);
    Finger(WindowEvent::Type::FingerDown, Screen({0, 0}));
    // One frame for the press and two of holding give 0.25 s, short of the duration. The six
    // frames after the release show that nothing is still counting.
    Frames(3);
    Finger(WindowEvent::Type::FingerUp, Screen({0, 0}));
    Frames(6);
    EXPECT_EQ(fired, 1) << "released before the duration";
    Finger(WindowEvent::Type::FingerDown, Screen({0, 0}));
    Frames(6);
    EXPECT_EQ(fired, 2) << "a new press, a new hold";
}

TEST_F(WidgetsTest, ToggleOffPictureShowsExactlyWhileOff) {
    GameObject* go = ImageRect("Sound", {0, 0}, {100, 100});
    go->SetActive(false);
    auto* toggle = go->AddComponent<ui::Toggle>();
    // The state is set before the picture component exists, so the first check below proves that
    // the component reads the toggle on activation and does not wait for a change.
    toggle->SetIsOnWithoutNotify(false);
    GameObject* off = ImageRect("Off", {0, 0}, {100, 100}, go->transform());
    auto* offPicture = go->AddComponent<UIToggleOffGraphic>();
    offPicture->offGraphic = off->GetComponent<ui::Image>();
    go->SetActive(true);
    EXPECT_EQ(offPicture->toggle.get(), toggle) << "found on its own object";
    EXPECT_TRUE(off->activeSelf());
    toggle->SetIsOn(true);
    EXPECT_FALSE(off->activeSelf());
    toggle->SetIsOn(false);
    EXPECT_TRUE(off->activeSelf());
    // Destruction takes effect during the next frame, so one has to run before the toggle changes.
    // A listener left behind would then switch the picture off.
    Scene::Destroy(offPicture);
    Frames(1);
    toggle->SetIsOn(true);  // no call into the destroyed component
    EXPECT_TRUE(off->activeSelf());
}

// ---------------------------------------------------------------- text wrapper

TEST_F(WidgetsTest, TextWrapperWritesToBothLabelKindsOnItselfAndSwitchedOnChildren) {
    GameObject* go = Rect("Title", {0, 0}, {500, 100});
    go->SetActive(false);
    auto* own = go->AddComponent<ui::Text>();
    auto* styled = Rect("Styled", {0, 0}, {500, 100}, go->transform())->AddComponent<ui::StyledText>();
    GameObject* hidden = Rect("Hidden", {0, 0}, {500, 100}, go->transform());
    hidden->SetActive(false);
    auto* hiddenLabel = hidden->AddComponent<ui::Text>();
    auto* wrapper = go->AddComponent<TextWrapper>();
    wrapper->SetText("LEVEL 3");  // before its first activation
    EXPECT_EQ(own->GetText(), "LEVEL 3");
    EXPECT_EQ(styled->GetText(), "LEVEL 3");
    EXPECT_EQ(hiddenLabel->GetText(), "") << "a switched-off child is not found";
    EXPECT_EQ(wrapper->text(), "LEVEL 3");

    // This label is added after the first SetText, which has already collected the labels, so even
    // the activation that follows does not bring it in.
    auto* late = Rect("Late", {0, 0}, {500, 100}, go->transform())->AddComponent<ui::Text>();
    go->SetActive(true);
    wrapper->SetText("LEVEL 4");
    EXPECT_EQ(late->GetText(), "") << "labels are found once";

    GameObject* manual = Rect("Manual", {0, 0}, {500, 100});
    auto* mine = manual->AddComponent<ui::Text>();
    auto* other = Rect("Other", {0, 0}, {500, 100}, manual->transform())->AddComponent<ui::Text>();
    auto* listed = manual->AddComponent<TextWrapper>();
    listed->autoFind = false;
    // Only the child is listed. The label on the wrapper's own object is left out on purpose,
    // since an automatic search would have found it.
    listed->uiTexts = {Ref<ui::Text>(other)};
    listed->SetText("x2");
    EXPECT_EQ(other->GetText(), "x2");
    EXPECT_EQ(mine->GetText(), "") << "autoFind off: only the listed labels";
}

}  // namespace
