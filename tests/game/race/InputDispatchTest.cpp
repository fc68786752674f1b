/*
 * Tests how touch and mouse events travel from the input system through the dispatcher to
 * whichever listener the current game state names. A test pushes window events into the input
 * system and runs an engine frame. The dispatcher then calls the listener, and the test compares
 * the recorded calls with the expected list. Later tests swap the recorder for a real player and
 * car, to see that a held finger turns into a boost. Time, input, vibration and the blocked test
 * are static state shared between tests, so the fixture resets or drops them around each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/race/CarDriver.h"
#include "game/race/IInputsListener.h"
#include "game/race/InputController.h"
#include "game/race/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "toolkit/vibration/VibrationManager.h"

using namespace lapline;

namespace {

// A touch listener that writes down every call: "down x,y,z", "move x,y,z", "up", "cancel".
class JournalListener : public Behaviour, public IInputsListener {
    LAPLINE_COMPONENT(JournalListener, Behaviour)
public:
    void InputDown(const glm::vec3& p) override { lines.push_back("down " + Text(p)); }
    void InputMove(const glm::vec3& p) override { lines.push_back("move " + Text(p)); }
    void InputUp() override { lines.push_back("up"); }
    void InputCancel() override { lines.push_back("cancel"); }
    // Empties the journal as it returns it, so each expectation covers just the calls made since
    // the previous Take. Reading `lines` directly leaves them in place.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;

private:
    // The casts drop the fraction, so positions are compared as whole numbers: 100.9 would be
    // written as 100.
    static std::string Text(const glm::vec3& p) {
        return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "," + std::to_string(int(p.z));
    }
};

using Lines = std::vector<std::string>;

// A game object tree with the definitions, a core controller whose current state is one of three
// test states (drawing → `drawer`, racing → `racer`, idle → nobody), and the input dispatch.
class InputDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        VibrationManager::ResetForTests();
        GameObject* game = GameObject::Create("Game", &scene);
        game->AddComponent<CoreDefProvider>()->coreDef = def;
        GameObject* coreObject = GameObject::Create("Core", game->transform());
        // The object is inactive while the controller is added, so `def` is already set when the
        // object becomes active.
        coreObject->SetActive(false);
        core = coreObject->AddComponent<CoreController>();
        core->def = def;
        coreObject->SetActive(true);
        drawer = GameObject::Create("Drawer", game->transform())->AddComponent<JournalListener>();
        racer = GameObject::Create("Racer", game->transform())->AddComponent<JournalListener>();
        // The lambda captures the fixture and reads `drawer` when it is called, not when it is
        // stored. `idle` gets no such function, which makes it the state without a listener.
        drawing.getInputsListenerFunc = [this]() -> IInputsListener* { return drawer; };
        racing.getInputsListenerFunc = [this]() -> IInputsListener* { return racer; };
        dispatch = GameObject::Create("Input", game->transform())->AddComponent<InputController>();
        dispatch->core = core;
        Enter(drawing);
    }
    void TearDown() override {
        // The blocked test is static, and one test installs a lambda that refers to its own local
        // vector. Left in place, it would be called by the next test after that vector is gone.
        InputController::SetInputBlockedTest(nullptr);
        scene.Clear();
        Input::Reset();
        VibrationManager::ResetForTests();
    }

    // Passes the address of a fixture member, not a copy, so a state handed in here has to outlive
    // its use by the machine.
    void Enter(GameStateType& state) { core->GameStateMachine.SetState(&state); }
    // The default id of 1 in the helpers below makes successive calls describe one finger. Pass
    // another id to add a second finger.
    void Finger(WindowEvent::Type type, float x, float y, std::int64_t id = 1) {
        WindowEvent e;
        e.type = type;
        e.fingerId = id;
        e.position = {x, y};
        input.Push(e);
    }
    void Down(float x, float y, std::int64_t id = 1) { Finger(WindowEvent::Type::FingerDown, x, y, id); }
    void Move(float x, float y, std::int64_t id = 1) { Finger(WindowEvent::Type::FingerMotion, x, y, id); }
    void Up(float x, float y, std::int64_t id = 1) { Finger(WindowEvent::Type::FingerUp, x, y, id); }
    // A fixed step of 1/60 second lets tests count time in frames: 30 frames are half a second.
    void Frame() { engine.Frame(1.f / 60.f); }

    std::shared_ptr<CoreDef> def = std::make_shared<CoreDef>();
    // Members are built in declaration order. The engine takes the scene and the input system
    // takes the engine, so these three must stay in this order.
    Scene scene{"input"};
    Engine engine{scene};
    InputSystem input{engine};
    CoreController* core = nullptr;
    InputController* dispatch = nullptr;
    JournalListener* drawer = nullptr;
    JournalListener* racer = nullptr;
    GameStateType drawing, racing, idle;
};

TEST_F(InputDispatchTest, FirstTouchReachesTheListenerAsDownMovesAndUp) {
    Down(100, 200);
    Frame();
    EXPECT_EQ(drawer->Take(), Lines{"down 100,200,0"});
    EXPECT_TRUE(dispatch->downValid);
    Frame();  // held still: still a move
    Move(110, 230);
    Frame();
    // The lift at 120,240 leaves no position in the journal: InputUp takes no argument, and no
    // last move is sent before it.
    Up(120, 240);
    Frame();
    EXPECT_EQ(drawer->Take(), (Lines{"move 100,200,0", "move 110,230,0", "up"}));
    EXPECT_FALSE(dispatch->downValid);
    Frame();
    EXPECT_TRUE(drawer->lines.empty()) << "nothing after the end";
    EXPECT_TRUE(racer->lines.empty());
}

TEST_F(InputDispatchTest, WithoutAListenerTouchesAreConsumedSilently) {
    Enter(idle);
    Down(100, 200);
    Frame();
    EXPECT_TRUE(dispatch->downValid) << "the touch is taken even though nobody listens";
    Move(150, 250);
    Frame();
    Up(150, 250);
    Frame();
    EXPECT_FALSE(dispatch->downValid);
    EXPECT_TRUE(drawer->lines.empty());
    EXPECT_TRUE(racer->lines.empty());
}

// The listener is looked up again during a touch. In the frame after the switch the old listener
// gets "cancel" and the new one gets the move at 140,240, both from one Frame.
TEST_F(InputDispatchTest, AStateChangeMidTouchHandsTheRestToTheNewListener) {
    Down(100, 200);
    Frame();
    Move(120, 220);
    Frame();
    Enter(racing);  // the drawing finished under the finger and the race started
    Move(140, 240);
    Frame();
    EXPECT_EQ(drawer->Take(), (Lines{"down 100,200,0", "move 120,220,0", "cancel"}));
    EXPECT_EQ(racer->Take(), Lines{"move 140,240,0"}) << "no down of its own";

    Enter(idle);  // the race ended under the finger: the player must not stay "down"
    // No event is pushed here, so the cancel comes from the state change alone.
    Frame();
    EXPECT_EQ(racer->Take(), Lines{"cancel"});
    Up(140, 240);
    Frame();
    EXPECT_TRUE(racer->lines.empty());
    EXPECT_TRUE(drawer->lines.empty()) << "a listener is cancelled once";
    EXPECT_FALSE(dispatch->downValid);
}

TEST_F(InputDispatchTest, TouchesBeginningOnTheUiNeverReachTheGame) {
    std::vector<glm::vec2> asked;  // where the UI was asked: only where touches went down
    InputController::SetInputBlockedTest([&](const glm::vec2& p) {
        asked.push_back(p);
        return p.y > 900.f;  // a button bar
    });
    Frame();  // no touch: nothing to ask
    Down(100, 950);
    Frame();
    Move(100, 500);
    Frame();
    Up(100, 500);
    Frame();
    EXPECT_TRUE(drawer->lines.empty());
    EXPECT_FALSE(dispatch->downValid);

    // A touch that moves onto the UI after starting outside keeps going to the game.
    Down(100, 500);
    Frame();
    Move(100, 950);
    Frame();
    Up(100, 950);
    Frame();
    EXPECT_EQ(drawer->Take(), (Lines{"down 100,500,0", "move 100,950,0", "up"}));
    // Seven frames ran but the UI was asked twice, once per touch. The answer at touch down holds
    // for the whole touch, so moving to 100,500 does not release the first one to the game.
    EXPECT_EQ(asked, (std::vector<glm::vec2>{{100, 950}, {100, 500}}));
}

// With the real UI: a tap with the mouse (the first touch, through the input system) on a button
// clicks it and never reaches the game; a tap beside it does.
TEST_F(InputDispatchTest, ATapOnAButtonClicksItAndNeverReachesTheGame) {
    ui::UISystem uiSystem(engine, nullptr);
    GameObject* canvasObject = GameObject::Create("Canvas", &scene);
    canvasObject->AddComponent<ui::RectTransform>();
    canvasObject->AddComponent<ui::Canvas>();
    GameObject* play = GameObject::Create("Play", canvasObject->transform());
    auto* rect = play->AddComponent<ui::RectTransform>();
    // The offset of 600 units becomes 300 pixels, a scale of one half, so the button is 200×100
    // pixels around 270,180. It covers x 170 to 370 and y 130 to 230, with y growing upwards.
    rect->SetAnchoredPosition({0, -600});  // 300 pixels below the centre of 540×960
    rect->SetSizeDelta({400, 200});
    play->AddComponent<ui::Image>();
    int clicks = 0;
    play->AddComponent<ui::Button>()->onClick += [&] { ++clicks; };
    auto mouse = [&](WindowEvent::Type type, float x, float y) {
        WindowEvent e;
        e.type = type;
        e.position = {x, y};
        input.Push(e);
    };
    mouse(WindowEvent::Type::MouseDown, 270, 180);
    Frame();
    // Leaves the button and then comes back. The release at 260,190 is inside it again, so the
    // click still counts.
    mouse(WindowEvent::Type::MouseMotion, 270, 400);
    Frame();
    mouse(WindowEvent::Type::MouseMotion, 260, 190);
    Frame();
    mouse(WindowEvent::Type::MouseUp, 260, 190);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(drawer->lines.empty()) << "nothing of a touch that began on the button";
    EXPECT_FALSE(dispatch->downValid);

    mouse(WindowEvent::Type::MouseDown, 270, 600);
    Frame();
    mouse(WindowEvent::Type::MouseUp, 270, 600);
    Frame();
    EXPECT_EQ(drawer->Take(), (Lines{"down 270,600,0", "up"}));
    EXPECT_EQ(clicks, 1);
    // Clears the tree while `uiSystem` and `clicks` still exist. Both are locals, gone by the time
    // TearDown clears the scene.
    scene.Clear();
}

TEST_F(InputDispatchTest, ATouchCancelledByTheSystemLeavesTheNextOneToFinishIt) {
    InputController::SetInputBlockedTest([](const glm::vec2& p) { return p.y > 900.f; });
    Down(100, 200);
    Frame();
    WindowEvent blur;
    blur.type = WindowEvent::Type::FocusLost;
    input.Push(blur);
    Frame();
    EXPECT_EQ(drawer->Take(), Lines{"down 100,200,0"}) << "a cancelled touch is neither held nor ended";
    EXPECT_TRUE(dispatch->downValid);

    // The next touch begins on a button, but the earlier one left the dispatch expecting an end.
    WindowEvent focus;
    focus.type = WindowEvent::Type::FocusGained;
    input.Push(focus);
    Down(100, 950);
    // The frame in which the blocked touch begins sends nothing. The next one finds it held with
    // `downValid` still true and sends the move, and the lift then sends "up".
    Frame();
    Frame();
    Up(100, 950);
    Frame();
    EXPECT_EQ(drawer->Take(), (Lines{"move 100,950,0", "up"}));
}

TEST_F(InputDispatchTest, OnlyTheFirstFingerIsRead) {
    Down(100, 200, 1);
    Frame();
    Down(400, 600, 2);
    Frame();
    Move(420, 620, 2);
    Frame();
    Up(420, 620, 2);
    Frame();
    Up(100, 200, 1);
    Frame();
    // The three equal moves come from the three frames in which finger 2 goes down, moves and
    // lifts. Finger 1 is still held, so its own position is repeated.
    EXPECT_EQ(drawer->Take(), (Lines{"down 100,200,0", "move 100,200,0", "move 100,200,0", "move 100,200,0", "up"}));
}

// The player boosts its car while the finger is down, or up with inverted controls, and only
// while the car is racing.
struct BoostCase {
    // Becomes the test's name suffix, so it must be unique and made of letters and digits.
    const char* name;
    bool invertControl;
    bool fingerDown;
    bool running;
    // True when `fingerDown` differs from `invertControl` and `running` is set.
    bool boosts;
};

class PlayerBoostTest : public InputDispatchTest, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(PlayerBoostTest, BoostsAndVibratesWhileTheControlsSaySo) {
    const BoostCase& c = GetParam();
    def->player.invertControl = c.invertControl;
    def->player.racerDef.boostSpeed = 12.f;
    GameObject* game = core->transform()->parent()->gameObject();
    auto* car = GameObject::Create("Car", game->transform())->AddComponent<CarDriver>();
    car->isRunning = c.running;
    auto* player = GameObject::Create("Player", game->transform())->AddComponent<Player>();
    player->driver = car;
    // Replaces the fixture's recorder before the state is entered, so the player is the listener
    // from the first frame on.
    racing.getInputsListenerFunc = [player]() -> IInputsListener* { return player; };
    Enter(racing);

    LogCapture logs;
    if (c.fingerDown) Down(100, 200);
    for (int i = 0; i < 30; ++i) Frame();

    // `isInputDown` follows the finger and not the boost: with inverted controls a held finger
    // sets it while the car stays unboosted.
    EXPECT_EQ(player->isInputDown, c.fingerDown);
    EXPECT_EQ(car->IsBoostedNow(), c.boosts) << "renewed every frame, so still boosted after half a second";
    // One vibration request per frame (the manager thins them out itself).
    EXPECT_EQ(logs.CountOf("SMALL"), c.boosts ? 30 : 0);
}

// The two rows that are not racing use controls that would otherwise boost, so `running` alone
// decides their result.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerBoostTest,
    ::testing::Values(BoostCase{"FingerDown", false, true, true, true},
                      BoostCase{"FingerUp", false, false, true, false},
                      BoostCase{"InvertedFingerUp", true, false, true, true},
                      BoostCase{"InvertedFingerDown", true, true, true, false},
                      BoostCase{"NotRacing", false, true, false, false},
                      BoostCase{"InvertedNotRacing", true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputDispatchTest, PlayerLiftingItsFingerStopsRenewingTheBoost) {
    def->player.racerDef.boostSpeed = 12.f;
    def->player.racerDef.boostLosePerSecond = 8.f;
    GameObject* game = core->transform()->parent()->gameObject();
    auto* car = GameObject::Create("Car", game->transform())->AddComponent<CarDriver>();
    // Assigned after both boost values are set above, so the car starts with the speed of 12 and
    // the loss of 8.
    car->def = def->player.racerDef;
    car->isRunning = true;
    auto* player = GameObject::Create("Player", game->transform())->AddComponent<Player>();
    player->driver = car;
    racing.getInputsListenerFunc = [player]() -> IInputsListener* { return player; };
    Enter(racing);

    Down(100, 200);
    Frame();
    Up(100, 200);
    Frame();
    EXPECT_FALSE(player->isInputDown);
    for (int i = 0; i < 60; ++i) Frame();
    // Not boosted does not mean no boost left: `currentBoost` is still near 3.87 here.
    EXPECT_FALSE(car->IsBoostedNow());
    // The loss runs for 61 frames, the one with the lift and the 60 after it: 12 - 8 × 61/60 is
    // about 3.87. One frame loses about 0.13, more than the tolerance of 0.05, so a decay starting
    // a frame early or late would fail.
    EXPECT_NEAR(car->currentBoost, 12.f - 8.f * 61.f / 60.f, 0.05f) << "decays at boostLosePerSecond";
}

}  // namespace
