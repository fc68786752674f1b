// One rendered 540×960 frame of a race-like scene through the engine's render components: a lit
// ground, obstacle boxes, lit cars, the drawn route line, a tire-mark trail behind a moving car
// and dust particles, seen from a game-like camera, on Mesa's llvmpipe with two raster threads,
// offscreen. Each iteration is one engine frame (particles simulated, renderers collected,
// drawn and presented) and waits for the GPU to finish.
// BM_RenderRaceScene draws the game's own race: the main scene played by the built-in player on
// a five-car section (road, ground, obstacles, the five cars, their particles and trails, the
// route), timed from the start of drawing to the finished picture (glFinish); the game's logic
// between the frames is not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <sys/resource.h>
#include <cstdlib>
#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/JsonFields.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TempFolder.h"
#include "game/app/AppController.h"
#include "game/app/AutoPlayer.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/ProgressionDef.h"
#include "game/core/Section.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"

using namespace lapline;

namespace {

GameObject* MeshObject(Scene& scene, const char* mesh, const glm::vec3& pos, const glm::vec3& scale, Color color,
                       bool vertexColors = false) {
    GameObject* go = GameObject::Create(mesh, &scene);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->sharedMesh = AssetDatabase::Load<Mesh>(mesh);
    Material& m = go->AddComponent<MeshRenderer>()->material();
    m.color = color;
    m.vertexColors = vertexColors;
    return go;
}

}  // namespace

static void BM_RenderRaceFrame(benchmark::State& state) {
    ::setenv("LP_NUM_THREADS", "2", 1);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::unsetenv("DISPLAY");
    Window::Options o;
    o.mode = Window::Mode::Offscreen;
    auto window = Window::Create(o);
    if (!window) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto backend = GlRenderBackend::Create(*window);
    if (!backend) {
        state.SkipWithError("no GL back end");
        return;
    }
    Time::Reset();
    Scene scene("bench");
    Engine engine(scene);
    RenderSystem render(std::move(backend));
    engine.AddSystem(&render);

    GameObject* camGo = GameObject::Create("Camera", &scene);
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPositionAndRotation({0.f, 700.f, -330.f}, glm::angleAxis(glm::radians(64.f), glm::vec3(1, 0, 0)));
    camGo->AddComponent<Camera>()->farClipPlane = 3000.f;
    GameObject* sun = GameObject::Create("Sun", &scene);
    sun->transform()->SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0.4f, -1.f, 0.3f)), glm::vec3(0, 1, 0)));
    sun->AddComponent<Light>();

    MeshObject(scene, "builtin:plane?width=1200&depth=1600&cells=8", {0.f, 0.f, 0.f}, glm::vec3(1.f),
               Color{0.35f, 0.62f, 0.3f, 1.f});
    for (int i = 0; i < 12; ++i) {
        MeshObject(scene, "builtin:box", {-150.f + 27.f * i, 10.f, i % 2 ? 120.f : -90.f}, {14.f, 20.f, 14.f},
                   Color{1.f, 0.55f, 0.05f, 1.f});
    }
    GameObject* lead = nullptr;
    for (int i = 0; i < 4; ++i) {
        GameObject* car = MeshObject(scene, "builtin:car?color=#e01a1a", {190.f + 12.f * i, 0.f, 0.f}, glm::vec3(1.f),
                                     Color::White(), true);
        if (!lead) lead = car;
    }

    // The drawn route: a closed loop of 120 points spanning about 400 × 700.
    auto* line = GameObject::Create("Route", &scene)->AddComponent<LineRenderer>();
    line->alignment = LineAlignment::FlatUp;
    line->loop = true;
    line->startWidth = line->endWidth = 10.f;
    std::vector<glm::vec3> route;
    for (int i = 0; i < 120; ++i) {
        const float a = 6.2831853f * i / 120.f;
        route.push_back({200.f * std::cos(a) + 30.f * std::sin(3 * a), 2.f, 350.f * std::sin(a)});
    }
    line->SetPositions(route);

    auto* trail = lead->AddComponent<TrailRenderer>();
    trail->time = 2.5f;
    trail->startWidth = trail->endWidth = 1.5f;
    trail->alignment = LineAlignment::FlatUp;
    trail->startColor = Color{0.1f, 0.1f, 0.1f, 0.8f};
    trail->endColor = Color{0.1f, 0.1f, 0.1f, 0.f};
    trail->minVertexDistance = 1.f;

    GameObject* dustGo = GameObject::Create("Dust", lead->transform());
    auto* dust = dustGo->AddComponent<ParticleSystem>();
    dust->rateOverTime = 60.f;
    dust->startLifetime = 2.5f;
    dust->startSize = 4.f;
    dust->startSpeed = 3.f;
    dust->startColor = Color{0.8f, 0.7f, 0.5f, 0.5f};
    dust->simulationSpace = ParticleSystem::SimulationSpace::World;

    // The lead car drives round a circle so its trail and dust stay alive.
    float angle = 0.f;
    auto drive = [&] {
        angle += 0.01f;
        lead->transform()->SetPosition({200.f * std::cos(angle), 0.f, 350.f * std::sin(angle)});
        engine.Frame(1.f / 60.f);
    };
    for (int i = 0; i < 180; ++i) drive();  // warm up: full trail and particle count

    for (auto _ : state) {
        drive();
        glFinish();
    }
    state.counters["items"] = double(render.lastItemCount());
    state.counters["particles"] = dust->particleCount();
    state.counters["trailPoints"] = trail->positionCount();
    scene.Clear();
    engine.RemoveSystem(&render);
}
BENCHMARK(BM_RenderRaceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The measured part: drawing and waiting for the picture (out of line, so that a profiler can
// count exactly this).
[[gnu::noinline]] void DrawAndFinish(RenderSystem& render) {
    render.Render();
    glFinish();
}

// Processor time of every thread of the process (the raster threads included), in seconds:
// what a frame costs whatever else the machine is doing.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

static void BM_RenderRaceScene(benchmark::State& state) {
    ::setenv("LP_NUM_THREADS", "2", 1);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::unsetenv("DISPLAY");
    Window::Options o;
    o.mode = Window::Mode::Offscreen;
    auto window = Window::Create(o);
    if (!window) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Screen::SetSize(window->drawableSize().x, window->drawableSize().y);
    auto backend = GlRenderBackend::Create(*window);
    if (!backend) {
        state.SkipWithError("no GL back end");
        return;
    }
    Time::Reset();
    Random::InitState(7);
    Log::SetStderrLevel(LogLevel::Warning);
    TempFolder data;
    DataDir::SetOverride(data.Path());
    {
        Scene scene("main");
        Scene::SetCurrent(&scene);
        Engine engine(scene);
        InputSystem input(engine);
        PhysicsSystem physics(engine);
        RenderSystem render(std::move(backend));  // driven by hand below, not by the engine
        ui::UISystem ui(engine, &render);  // the menus the built-in player taps through, the HUD drawn over the race
        ContentErrors errors;
        const bool loaded = Prefabs::LoadScene("scenes/main.json", scene, errors);
        errors.Report();
        auto* core = scene.FindObjectOfType<CoreController>();
        auto* app = scene.FindObjectOfType<AppController>();
        if (!loaded || !core || !app) {
            state.SkipWithError("the main scene did not load");
            return;
        }
        auto* bot = GameObject::Create("AutoPlayer", &scene)->AddComponent<AutoPlayer>();
        bot->SetInput(&input);
        auto frame = [&] {
            engine.Frame(1.f / 60.f);
            render.Render();
            glFinish();
            render.EndFrame();
        };
        for (int i = 0; i < 3; ++i) frame();
        // The first five-car section of the progression.
        for (const auto& section : core->def->GetProgression()->sections) {
            if (section && section->positionsContainer && section->positionsContainer->childCount() == 5) {
                core->debugForcedLevel = std::vector<Ref<Section>>{section};
                break;
            }
        }
        app->Quit();
        // Into the race, then three seconds of it: trails and particles behind the cars.
        int racing = 0;
        for (int i = 0; i < 36000 && racing < 180; ++i) {
            frame();
            if (core->GameStateMachine.CurrentState() == &core->GS_RACING) ++racing;
        }
        if (racing < 180) {
            state.SkipWithError("the race did not start");
            return;
        }
        double cpu = 0.0;
        for (auto _ : state) {
            engine.Frame(1.f / 60.f);
            if (core->GameStateMachine.CurrentState() != &core->GS_RACING) {
                state.SkipWithError("the race ended during the measure");
                break;
            }
            const double cpuStart = ProcessCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            DrawAndFinish(render);
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            cpu += ProcessCpuSeconds() - cpuStart;
            render.EndFrame();
        }
        state.counters["items"] = static_cast<double>(render.lastItemCount());
        // All threads' processor time per frame, in ms (the wall time is about half of it on two
        // raster threads of an idle machine).
        state.counters["cpu_ms"] = 1000.0 * cpu / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
        scene.Clear();
        Scene::SetCurrent(nullptr);
    }
    DataDir::SetOverride("");
}
BENCHMARK(BM_RenderRaceScene)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300)->Repetitions(5);

BENCHMARK_MAIN();
