#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace lapline {
namespace {
Engine*& CurrentEngine() {
    static Engine* e = nullptr;
    return e;
}
}  // namespace

Engine::Engine(Scene& scene) : scene_(scene) { CurrentEngine() = this; }

Engine::~Engine() {
    if (CurrentEngine() == this) CurrentEngine() = nullptr;
}

Engine* Engine::Current() { return CurrentEngine(); }

void Engine::AddSystem(EngineSystem* system) { systems_.push_back(system); }

void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

void Engine::Quit() {
    if (auto* e = Current()) e->quit_ = true;
}

// One frame, in this order:
//   1. clocks: game time advances by the (capped) frame delta times the time scale
//   2. input (systems' BeginFrame)
//   3. Start of components enabled since the last frame
//   4. fixed steps of 0.02 s of game time from the accumulator (at most kMaxFixedStepsPerFrame;
//      the rest of the backlog is dropped), each: FixedUpdate, then the physics step with its
//      trigger and collision callbacks (systems' FixedStep)
//   5. Update
//   6. coroutines whose wait is over
//   7. systems' AfterUpdate, then LateUpdate
//   8. render
//   9. end-of-frame coroutines, systems' EndFrame
//  10. destruction of what was destroyed during the frame
void Engine::Frame(float realDelta) {
    Time::State& t = Time::Mutable();
    const float dt = std::clamp(realDelta, 0.f, kMaximumDeltaTime);
    t.unscaledDeltaTime = dt;
    t.unscaledTime += static_cast<double>(dt);
    t.deltaTime = dt * t.timeScale;
    t.time += static_cast<double>(dt) * static_cast<double>(t.timeScale);
    ++t.frameCount;

    for (auto* s : systems_) s->BeginFrame();

    scene_.RunPendingStarts();

    t.accumulator += static_cast<double>(dt) * static_cast<double>(t.timeScale);
    int steps = 0;
    while (t.accumulator >= t.fixedDeltaTime && t.fixedDeltaTime > 0.f) {
        if (steps == Time::kMaxFixedStepsPerFrame) {
            t.accumulator = 0.;
            break;
        }
        t.accumulator -= static_cast<double>(t.fixedDeltaTime);
        t.fixedTime += static_cast<double>(t.fixedDeltaTime);
        t.inFixed = true;
        scene_.RunFixedUpdate();
        for (auto* s : systems_) s->FixedStep(t.fixedDeltaTime);
        t.inFixed = false;
        ++steps;
    }

    scene_.RunUpdate();
    scene_.RunCoroutines();
    for (auto* s : systems_) s->AfterUpdate();
    scene_.RunLateUpdate();
    for (auto* s : systems_) s->Render();
    scene_.RunEndOfFrameCoroutines();
    for (auto* s : systems_) s->EndFrame();
    scene_.FlushDestroyed();
}

void Engine::SendApplicationQuit() {
    if (quitSent_) return;
    quitSent_ = true;
    scene_.SendApplicationQuit();
}
void Engine::SendApplicationPause(bool paused) { scene_.SendApplicationPause(paused); }
void Engine::SendApplicationFocus(bool focused) { scene_.SendApplicationFocus(focused); }

}  // namespace lapline
