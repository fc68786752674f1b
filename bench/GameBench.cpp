// The game's own per-frame input work in a race, with the heap allocations it makes: the
// built-in player's boost decision for a car driving round a loop, and the input of a frame
// with the finger held down on the game under a HUD (the input system's touches, the UI's
// pointer events, the game's input dispatch); and the route the built-in player plans before it
// draws, round a loop of a race's length with an obstacle on it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/app/AutoPlayerRoute.h"
#include "game/app/AutoPlayerThrottle.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/RacerDef.h"
#include "game/race/IInputsListener.h"
#include "game/race/InputController.h"

#include "bench/AllocationCounter.h"

using namespace lapline;

namespace {
constexpr float kPi = 3.14159265f;

// A racing loop of two 300-unit straights and two hairpins of radius 12, a point every 2 units.
std::vector<glm::vec3> Loop() {
    std::vector<glm::vec3> out;
    const float r = 12.f, half = 150.f, step = 2.f;
    for (float z = -half; z < half; z += step) out.emplace_back(r, 0.f, z);
    for (float a = 0.f; a < kPi; a += step / r) out.emplace_back(r * std::cos(a), 0.f, half + r * std::sin(a));
    for (float z = half; z > -half; z -= step) out.emplace_back(-r, 0.f, z);
    for (float a = kPi; a < 2.f * kPi; a += step / r) out.emplace_back(r * std::cos(a), 0.f, -half + r * std::sin(a));
    return out;
}

void CountAllocations(benchmark::State& state, long before) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

// Takes the touches the dispatch hands it, as the player does.
class HeldFinger : public Behaviour, public IInputsListener {
    LAPLINE_COMPONENT(HeldFinger, Behaviour)
public:
    void InputDown(const glm::vec3&) override { ++calls; }
    void InputMove(const glm::vec3&) override { ++calls; }
    void InputUp() override { ++calls; }
    void InputCancel() override { ++calls; }
    long calls = 0;
};
}  // namespace

// One decision per frame for a car going round the loop at 40 units per second (2/3 of a unit
// per frame): the finger held on the straights, lifted before the bends.
static void BM_BoostDecisionPerFrame(benchmark::State& state) {
    const std::vector<glm::vec3> loop = Loop();
    AutoPlayerThrottle throttle;
    throttle.safety = 0.9f;
    throttle.SetRoute(loop);
    RacerDef def;
    def.rotationSpeedAfterBoost = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    const AutoPlayerThrottle::Grip grip{50.f, 12.f, 20.f, 50.f};
    const float perFrame = 1.f / 3.f;  // route points a frame
    float along = 0.f;
    long boosts = 0;
    throttle.ShouldBoost(loop[0], def, grip);  // the tuning taken in
    const long before = allocations.load();
    for (auto _ : state) {
        const std::size_t i = static_cast<std::size_t>(along) % loop.size();
        const glm::vec3 car = loop[i] + (loop[(i + 1) % loop.size()] - loop[i]) * (along - std::floor(along));
        boosts += throttle.ShouldBoost(car, def, grip) ? 1 : 0;
        along += perFrame;
    }
    CountAllocations(state, before);
    state.counters["boosting_share"] = static_cast<double>(boosts) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_BoostDecisionPerFrame)->Unit(benchmark::kNanosecond);

// The input of one frame while the finger, down on the game, slides under a HUD of 60 images:
// the touches read, the UI's pointer events and the game's dispatch of the move.
static void BM_HeldTouchInputFrame(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    Time::Reset();
    Screen::SetSize(540, 960);
    Scene scene("bench");
    Scene::SetCurrent(&scene);
    {
        Engine engine(scene);
        InputSystem input(engine);
        ui::UISystem ui(engine, nullptr);
        GameObject* canvas = GameObject::Create("Hud", &scene);
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        for (int i = 0; i < 60; ++i) {
            GameObject* go = GameObject::Create("Icon" + std::to_string(i), canvas->transform());
            auto* rect = go->AddComponent<ui::RectTransform>();
            rect->SetAnchoredPosition({-400.f + 130.f * static_cast<float>(i % 7), 700.f + 40.f * static_cast<float>(i / 7)});
            rect->SetSizeDelta({120.f, 120.f});
            go->AddComponent<ui::Image>();
        }
        auto def = std::make_shared<CoreDef>();
        GameObject* game = GameObject::Create("Game", &scene);
        game->AddComponent<CoreDefProvider>()->coreDef = def;
        GameObject* coreObject = GameObject::Create("Core", game->transform());
        coreObject->SetActive(false);
        auto* core = coreObject->AddComponent<CoreController>();
        core->def = def;
        coreObject->SetActive(true);
        auto* finger = GameObject::Create("Player", game->transform())->AddComponent<HeldFinger>();
        GameStateType racing;
        racing.getInputsListenerFunc = [finger]() -> IInputsListener* { return finger; };
        core->GameStateMachine.SetState(&racing);
        auto* dispatch = GameObject::Create("Input", game->transform())->AddComponent<InputController>();
        dispatch->core = core;

        WindowEvent e;
        e.type = WindowEvent::Type::MouseDown;
        e.position = {270.f, 300.f};
        input.Push(e);
        engine.Frame(1.f / 60.f);
        engine.Frame(1.f / 60.f);  // laid out, the touch held
        e.type = WindowEvent::Type::MouseMotion;
        int frame = 0;
        const long before = allocations.load();
        for (auto _ : state) {
            e.position = {270.f + static_cast<float>(frame++ % 40), 300.f};
            input.Push(e);
            input.BeginFrame();
            ui.BeginFrame();
            dispatch->Update();
        }
        CountAllocations(state, before);
        state.counters["moves_heard"] = static_cast<double>(finger->calls);
        scene.Clear();
    }
    Scene::SetCurrent(nullptr);
    Screen::Reset();
    Input::Reset();
}
BENCHMARK(BM_HeldTouchInputFrame)->Unit(benchmark::kNanosecond);

// The built-in player's plan of the line it draws: a 1,600-unit oval (the length of a lap), a
// piste 90 wide, the checkpoint across from the start and one obstacle on the way.
static void BM_PlanRoute(benchmark::State& state) {
    std::vector<glm::vec3> centre;
    constexpr int kPoints = 256;
    for (int i = 0; i < kPoints; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kPoints;
        centre.emplace_back(200.f * std::cos(a), 0.f, 310.f * std::sin(a));
    }
    const glm::vec3 start{200.f, 0.f, 0.f}, checkpoint{-200.f, 0.f, 0.f};
    AutoPlayerRoute::Footprint obstacle;
    obstacle.center = {0.f, 310.f};
    obstacle.halfSize = {6.f, 6.f};
    const AutoPlayerRoute::Settings settings;
    std::size_t points = 0;
    for (auto _ : state) {
        const auto route = AutoPlayerRoute::Plan(centre, start, checkpoint, {obstacle}, settings);
        points = route.points.size();
        benchmark::DoNotOptimize(route.points.data());
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PlanRoute)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
