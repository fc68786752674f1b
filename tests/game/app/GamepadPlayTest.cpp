#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualGamepad.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/TempFolder.h"
#include "engine/render/Camera.h"
#include "game/app/AppController.h"
#include "game/app/AutoPlayer.h"
#include "game/app/AutoPlayerRoute.h"
#include "game/core/CoreController.h"
#include "game/core/Section.h"
#include "game/race/CarDriver.h"
#include "game/race/GamepadPointerMarker.h"
#include "game/race/Player.h"
#include "game/race/RaceDrawer.h"
#include "game/race/SplineRunner.h"
#include "engine/ui/UISystem.h"

using namespace lapline;

namespace {

// The game's main scene played with a game controller made by SDL's virtual joystick, its events
// taken through the controller path as a window's pump takes them. The built-in player only
// taps the play and start controls; the pad draws and boosts.
class GamepadPlayTest : public ::testing::Test {
protected:
    GamepadPlayTest() {
        Time::Reset();
        previousOptions = LaunchOptions::Current();
        LaunchOptions options = previousOptions;
        options.seed = 7;
        LaunchOptions::SetCurrent(options);
        DataDir::SetOverride(data.Path());
        Scene::SetCurrent(&scene);
        ContentErrors errors;
        loaded = Prefabs::LoadScene("scenes/main.json", scene, errors);
        errors.Report();
        core = scene.FindObjectOfType<CoreController>();
        marker = scene.FindObjectOfType<GamepadPointerMarker>();
        bot = GameObject::Create("AutoPlayer", &scene)->AddComponent<AutoPlayer>();
        bot->SetInput(&input);
        bot->touchesScreen = false;
    }
    ~GamepadPlayTest() override {
        pad.Detach();
        Frame();
        scene.Clear();
        Scene::SetCurrent(nullptr);
        DataDir::SetOverride("");
        LaunchOptions::SetCurrent(previousOptions);
    }
    void Frame() {
        std::vector<WindowEvent> events;
        Gamepads::Poll(events);
        for (const auto& e : events) input.Push(e);
        engine.Frame(1.f / 60.f);
    }
    bool In(const GameStateType& state) const { return core->GameStateMachine.CurrentState() == &state; }
    template <class F> bool RunUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Pushes the stick so that the pointer moves toward `target` by at most `step` pixels this
    // frame (the pointer's speed grows with the square of the push beyond the dead zone).
    void StickToward(glm::vec2 target, float step) {
        const glm::vec2 d = target - Input::gamepadPointer().position;
        const float dist = glm::length(d);
        if (dist < 0.5f) {
            pad.LeftStick(0.f, 0.f);
            return;
        }
        const float move = std::min(dist, step);
        const float full = InputSystem::kPointerSpeed * 960.f / 60.f;  // pixels a frame at full push
        const float t = std::sqrt(std::min(1.f, move / full));
        const float push = InputSystem::kStickDeadZone + t * (1.f - InputSystem::kStickDeadZone);
        pad.LeftStick(d.x / dist * push, d.y / dist * push);
    }
    // Moves the pointer onto `target`; false if it does not get there.
    bool PointerTo(glm::vec2 target, float step) {
        return RunUntil(
            [&] {
                StickToward(target, step);
                return glm::distance(Input::gamepadPointer().position, target) < 1.5f;
            },
            600);
    }

    LaunchOptions previousOptions;
    LogCapture log;
    TempFolder data;
    Scene scene{"main"};
    Engine engine{scene};
    InputSystem input{engine};
    PhysicsSystem physics{engine};
    ui::UISystem uiSystem{engine, nullptr};  // the screens whose controls the bot taps
    test::VirtualGamepad pad;
    bool loaded = false;
    CoreController* core = nullptr;
    GamepadPointerMarker* marker = nullptr;
    AutoPlayer* bot = nullptr;
};

// The stick moves the pointer to the start line, A held draws the route along the racing line
// through the checkpoint and back (the drawer gets it as a touch), the race starts, and the
// right trigger, then A, boost the car.
TEST_F(GamepadPlayTest, DrawsTheRouteWithTheStickAndBoostsWithTheTriggerAndA) {
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    ASSERT_TRUE(loaded && core && marker);
    ASSERT_TRUE(RunUntil([&] { return In(core->GS_STARTED); }, 600));
    for (int i = 0; i < 90; ++i) Frame();  // the camera settles on the loop
    EXPECT_EQ(Input::gamepadCount(), 1);

    Section* section = core->CurrentSection();
    RaceDrawer* drawer = core->CurrentDrawer();
    const Camera* camera = Camera::main();
    ASSERT_TRUE(section && drawer && camera);
    AutoPlayerRoute::Settings settings;
    settings.pisteWidth = section->pisteWidth;
    settings.spacing = 10.f;
    const auto route = AutoPlayerRoute::Plan(section->basePath, drawer->GetStartPositionPathToContinue(),
                                             drawer->checkpointPosition,
                                             AutoPlayer::FindObstacles(*core->dynamicCont->gameObject()), settings);
    ASSERT_TRUE(route.valid);
    auto onScreen = [&](const glm::vec3& p) { return glm::vec2(camera->WorldToScreenPoint({p.x, 0.f, p.z})); };

    ASSERT_FALSE(marker->Shown());  // nothing pushed yet
    ASSERT_TRUE(PointerTo(onScreen(route.points.front()), 20.f));
    EXPECT_TRUE(marker->Shown());
    pad.LeftStick(0.f, 0.f);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_TRUE(drawer->isDrawing);
    for (std::size_t i = 1; i < route.points.size() && In(core->GS_STARTED); ++i)
        ASSERT_TRUE(PointerTo(onScreen(route.points[i]), 12.f)) << "point " << i;
    pad.LeftStick(0.f, 0.f);
    Frame();
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    Frame();

    ASSERT_TRUE(drawer->IsPathReady());
    EXPECT_TRUE(drawer->IsCheckpointValidated());

    ASSERT_TRUE(RunUntil([&] { return In(core->GS_RACING); }, 120));
    EXPECT_FALSE(marker->Shown());  // racing: the pad's finger only boosts
    Player* player = core->CurrentPlayer();
    CarDriver* driver = section->player ? section->player->driver.get() : nullptr;
    ASSERT_TRUE(player && driver);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FALSE(player->isInputDown);
    EXPECT_EQ(driver->currentBoost, 0.f);

    pad.SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f);
    EXPECT_TRUE(RunUntil([&] { return driver->currentBoost > 0.f; }, 60));
    EXPECT_TRUE(player->isInputDown);
    pad.SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.f);
    EXPECT_TRUE(RunUntil([&] { return !player->isInputDown; }, 5));
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(RunUntil([&] { return player->isInputDown; }, 5));
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(RunUntil([&] { return !player->isInputDown; }, 5));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
