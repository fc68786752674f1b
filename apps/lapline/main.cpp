// lapline: the game. Loads the main scene and runs the frame loop, in a window or headless.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Prefabs.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Gamepads.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WebPlatform.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "game/app/AutoPlayer.h"
#include "toolkit/base/PlayMode.h"

using namespace lapline;

namespace {

constexpr float kHeadlessDelta = 1.f / 60.f;

bool ShouldStop(const Engine& engine, const LaunchOptions& o, std::int64_t frame) {
    return engine.quitRequested() || (o.frames && frame >= *o.frames);
}

// Frame N of the run (1-based) is the one --screenshot asks for.
void BeforeFrame(RenderSystem& render, const LaunchOptions& o, std::int64_t frame) {
    if (!o.screenshot.empty() && frame + 1 == o.screenshotFrame) render.RequestScreenshot(o.screenshot);
}

// One frame, timed for --stats.
void RunFrame(Engine& engine, float dt) {
    if (!FrameStats::enabled()) return engine.Frame(dt);
    const auto start = std::chrono::steady_clock::now();
    engine.Frame(dt);
    FrameStats::EndFrame(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

int RunHeadless(Engine& engine, RenderSystem& render, const LaunchOptions& o) {
    for (std::int64_t frame = 0; !ShouldStop(engine, o, frame); ++frame) {
        BeforeFrame(render, o, frame);
        RunFrame(engine, kHeadlessDelta);
    }
    return 0;
}

int RunWindowed(Engine& engine, Window& window, InputSystem& input, RenderSystem& render, const LaunchOptions& o) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::int64_t frame = 0;
    // In a browser this does not return: the page's animation frames run the frames.
    RunMainLoop(
        [&] {
            if (ShouldStop(engine, o, frame)) return false;
            WindowEvent ev;
            // The input system turns them into touches, keys, focus, pause and quit at frame start.
            while (window.PollEvent(ev)) input.Push(ev);
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            BeforeFrame(render, o, frame);
            RunFrame(engine, dt);  // the render system presents the picture
            ++frame;
            return true;
        },
        [] { return Time::targetFrameRate(); });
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
    AutoPlayer::Style style = AutoPlayer::Style::Careful;
    if (!options.autoplayStyle.empty() && !AutoPlayer::ParseStyle(options.autoplayStyle, style)) {
        std::fprintf(stderr, "lapline: --autoplay takes careful, greedy or careless, not \"%s\"\n%s",
                     options.autoplayStyle.c_str(), LaunchOptions::Usage("lapline").c_str());
        return 2;
    }
    LogLevel level;
    Log::ParseLevel(options.logLevel, level);
    Log::SetStderrLevel(level);
    if (!options.dataDir.empty()) DataDir::SetOverride(options.dataDir);
    if (!options.contentDir.empty()) ContentDir::SetOverride(options.contentDir);
    if (std::error_code ec; !std::filesystem::is_directory(ContentDir::Path(), ec)) {
        std::fprintf(stderr, "lapline: the content folder %s does not exist%s\n", ContentDir::Path().c_str(),
                     options.contentDir.empty() ? "" : " (--content-dir)");
        return 2;
    }
    if (options.seed) Random::InitState(*options.seed);
    LaunchOptions::SetCurrent(options);
    FrameStats::Enable(options.stats);
    PlayMode::SetEditor(options.dev);
    WebPlatform::Start();

    Scene scene("main");
    Scene::SetCurrent(&scene);
    Engine engine(scene);
    // A window when playing; headless, an offscreen one only when a screenshot is wanted, and
    // otherwise a back end that draws nothing and costs nothing.
    std::unique_ptr<Window> window;
    if (!options.headless || !options.screenshot.empty()) {
        // The first screen's glyphs are drawn on a worker thread while the window, the sounds
        // and the scene load, instead of on the first frame (the browser build has no threads).
        // One worker: the main thread and the window's opening need the cores more (with three,
        // the first frame came later on a loaded machine); what it has not reached when a label
        // asks is drawn there.
#ifndef __EMSCRIPTEN__
        if (ui::Font* display = ui::FontLibrary::Get("Display"))
            ui::GlyphAtlas::Prewarm(*display, ui::GlyphAtlas::CommonCharacters(), 1);
#endif
        Window::Options wo;
        wo.mode = options.headless ? Window::Mode::Offscreen : Window::Mode::Visible;
        wo.fullscreen = options.fullscreen;
        if (options.windowWidth > 0) {
            wo.width = options.windowWidth;
            wo.height = options.windowHeight;
            wo.fitToDisplay = false;
        }
        window = Window::Create(wo);
        if (!window) {
            std::fprintf(stderr, "lapline: no window with an OpenGL 3.3 context could be opened\n");
            return 1;
        }
        Screen::SetSize(window->drawableSize().x, window->drawableSize().y);
        // Gamepads play in a window: their events come through its event pump.
        if (!options.headless) Gamepads::Start();
    }
    std::unique_ptr<RenderBackend> backend;
    if (window) backend = GlRenderBackend::Create(*window);
    if (window && !backend) {
        std::fprintf(stderr, "lapline: the OpenGL renderer could not start\n");
        return 1;
    }
    if (!backend) backend = std::make_unique<NullRenderBackend>();

    // Systems run in this order within each phase of the frame: input first, physics on the
    // fixed steps, rendering last. In headless runs the input script is the only source.
    InputSystem input(engine);
    PhysicsSystem physics(engine);
    RenderSystem render(std::move(backend));
    engine.AddSystem(&render);
    // The UI: its pointer events at frame start (after input), layout and drawing over the scene.
    ui::UISystem ui(engine, &render);
    std::unique_ptr<AudioBackend> audioBackend = AudioSystem::CreateBackend(options.headless, options.audioOut);
    if (!audioBackend) return 1;
    AudioSystem audio(std::move(audioBackend));
    engine.AddSystem(&audio);
    if (!options.inputFile.empty()) {
        InputScript script;
        if (!InputScript::Load(options.inputFile, script, error)) {
            Log::Error(error);
            return 2;
        }
        input.SetScript(std::move(script));
    }
    ContentErrors errors;
    // Gravity and the layer collision matrix are authored with the content.
    const char* kPhysicsSettings = "settings/Physics.json";
    if (SafeFile::Exists(ContentDir::Resolve(kPhysicsSettings)) && !Physics::LoadSettings(kPhysicsSettings, errors)) {
        errors.Report();
        std::fprintf(stderr, "lapline: %s has content errors\n", kPhysicsSettings);
        return 2;
    }
    // A scene may also be named from the working folder (content/scenes/demo.json in the tree).
    const std::string sceneName = ContentDir::ContentNameOf(options.scene);
    if (sceneName.empty() && SafeFile::IsRegularFile(options.scene)) {
        std::fprintf(stderr, "lapline: the scene %s is outside the content folder %s\n", options.scene.c_str(),
                     ContentDir::Path().c_str());
        return 2;
    }
    if (sceneName.empty()) {
        std::fprintf(stderr, "lapline: no scene %s: looked for %s/%s%s\n", options.scene.c_str(),
                     ContentDir::Path().c_str(), options.scene.c_str(),
                     SafeFile::IsSafeRelativePath(options.scene) ? " and in the working folder" : "");
        return 2;
    }
    if (!Prefabs::LoadScene(sceneName, scene, errors)) {
        errors.Report();
        std::fprintf(stderr, "lapline: the scene %s has content errors\n", sceneName.c_str());
        return 2;
    }
    errors.Report();
    // The built-in player touches the screen through the same input system as a finger; with an
    // input script, the script is the finger and the bot only taps the game's controls.
    if (options.autoplay) {
        auto* bot = GameObject::Create("AutoPlayer", &scene)->AddComponent<AutoPlayer>();
        bot->SetInput(&input);
        bot->touchesScreen = options.inputFile.empty();
        bot->watchesVideos = options.dev;
        bot->style = style;
    }

    int rc = window && !options.headless ? RunWindowed(engine, *window, input, render, options)
                                         : RunHeadless(engine, render, options);
    engine.SendApplicationQuit();
    scene.Clear();
    SafeFile::Flush();  // the saves queued by the last frames are on disk before the process ends
    if (options.stats) std::fputs(FrameStats::Report().c_str(), stdout);
    return rc;
}
