// lapline: the game. Loads the main scene and runs the frame loop, in a window or headless.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "toolkit/base/PlayMode.h"

using namespace lapline;

namespace {

constexpr float kHeadlessDelta = 1.f / 60.f;

bool ShouldStop(const Engine& engine, const LaunchOptions& o, std::int64_t frame) {
    return engine.quitRequested() || (o.frames && frame >= *o.frames);
}

int RunHeadless(Engine& engine, const LaunchOptions& o) {
    for (std::int64_t frame = 0; !ShouldStop(engine, o, frame); ++frame) engine.Frame(kHeadlessDelta);
    return 0;
}

int RunWindowed(Engine& engine, InputSystem& input, const LaunchOptions& o) {
    Window::Options wo;
    auto window = Window::Create(wo);
    if (!window) return 1;
    Screen::SetSize(window->drawableSize().x, window->drawableSize().y);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (std::int64_t frame = 0; !ShouldStop(engine, o, frame); ++frame) {
        WindowEvent ev;
        // The input system turns them into touches, keys, focus, pause and quit at frame start.
        while (window->PollEvent(ev)) input.Push(ev);
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Frame(dt);
        window->SwapBuffers();
        // Without vsync, do not spin faster than the target rate.
        std::this_thread::sleep_until(now + std::chrono::microseconds(16000));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    LaunchOptions options;
    std::string error;
    if (!LaunchOptions::Parse(args, options, error)) {
        std::fprintf(stderr, "lapline: %s\n%s", error.c_str(), LaunchOptions::Usage("lapline").c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(LaunchOptions::Usage("lapline").c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("lapline %s\n", LAPLINE_VERSION);
        return 0;
    }
    LogLevel level;
    Log::ParseLevel(options.logLevel, level);
    Log::SetStderrLevel(level);
    if (!options.dataDir.empty()) DataDir::SetOverride(options.dataDir);
    if (!options.contentDir.empty()) ContentDir::SetOverride(options.contentDir);
    if (options.seed) Random::InitState(*options.seed);
    LaunchOptions::SetCurrent(options);
    PlayMode::SetEditor(options.dev);

    Scene scene("main");
    Scene::SetCurrent(&scene);
    Engine engine(scene);
    // Input is the first system of every frame; in headless runs the script is its only source.
    InputSystem input(engine);
    if (!options.inputFile.empty()) {
        InputScript script;
        if (!InputScript::Load(options.inputFile, script, error)) {
            Log::Error(error);
            return 2;
        }
        input.SetScript(std::move(script));
    }
    ContentErrors errors;
    if (!Prefabs::LoadScene(options.scene, scene, errors)) {
        errors.Report();
        std::fprintf(stderr, "lapline: the scene %s has content errors\n", options.scene.c_str());
        return 2;
    }
    errors.Report();

    int rc = options.headless ? RunHeadless(engine, options) : RunWindowed(engine, input, options);
    engine.SendApplicationQuit();
    scene.Clear();
    return rc;
}
