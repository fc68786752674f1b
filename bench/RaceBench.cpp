// Whole headless races of the game's main scene played by the built-in player — warm-up, the
// drawn route, the laps of every car, the computer cars' finishes — reported as game seconds
// simulated per wall second; and the cost of one warm-up of a level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/JsonFields.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/TempFolder.h"
#include "game/app/AppController.h"
#include "game/app/AutoPlayer.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/ProgressionDef.h"
#include "game/core/Section.h"

using namespace lapline;

namespace {

constexpr float kFrame = 1.f / 60.f;
// A game that has not ended after this many frames (10 minutes of game time) is a failure.
constexpr int kFrameLimit = 36000;

// The main scene as the executable runs it headless (input, physics, no picture), with its saved
// data in a fresh folder and, when asked, the built-in player.
class RaceWorld {
public:
    explicit RaceWorld(bool withBot) {
        Time::Reset();
        Log::SetStderrLevel(LogLevel::Warning);
        DataDir::SetOverride(data.Path());
        Scene::SetCurrent(&scene);
        ContentErrors errors;
        loaded = Prefabs::LoadScene("scenes/main.json", scene, errors);
        errors.Report();
        app = scene.FindObjectOfType<AppController>();
        core = scene.FindObjectOfType<CoreController>();
        if (withBot) {
            bot = GameObject::Create("AutoPlayer", &scene)->AddComponent<AutoPlayer>();
            bot->SetInput(&input);
        }
    }
    ~RaceWorld() {
        scene.Clear();
        Scene::SetCurrent(nullptr);
        DataDir::SetOverride("");
    }

    bool Ready() const { return loaded && app && core; }
    int GamesPlayed() const { return bot ? bot->gamesWon + bot->gamesLost : 0; }
    void Frame() { engine.Frame(kFrame); }

    TempFolder data;
    Scene scene{"main"};
    Engine engine{scene};
    InputSystem input{engine};
    PhysicsSystem physics{engine};
    bool loaded = false;
    AppController* app = nullptr;
    CoreController* core = nullptr;
    AutoPlayer* bot = nullptr;
};

// The section templates of the progression with five starting slots.
std::vector<Ref<Section>> FiveCarSections(const CoreController& core) {
    std::vector<Ref<Section>> out;
    if (!core.def || !core.def->GetProgression()) return out;
    for (const auto& section : core.def->GetProgression()->sections)
        if (section && section->positionsContainer && section->positionsContainer->childCount() == 5) out.push_back(section);
    return out;
}

}  // namespace

// One iteration is one game of five cars, from its warm-up to the moment the bot leaves the
// result; the iterations take the five-car sections in turn.
static void BM_WholeRace(benchmark::State& state) {
    RaceWorld world(true);
    if (!world.Ready()) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    const std::vector<Ref<Section>> sections = FiveCarSections(*world.core);
    if (sections.empty()) {
        state.SkipWithError("no section template has five starting slots");
        return;
    }
    for (int i = 0; i < 3; ++i) world.Frame();  // the application controller's first warm-up
    double gameSeconds = 0.;
    int cars = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        // The debug panel's way to play one section: it is the next warm-up's only section.
        world.core->debugForcedLevel = std::vector<Ref<Section>>{sections[next++ % sections.size()]};
        world.app->Quit();
        const int before = world.GamesPlayed();
        const float start = Time::time();
        for (int frame = 0; world.GamesPlayed() == before; ++frame) {
            if (frame >= kFrameLimit) {
                state.SkipWithError("a game did not end within the frame limit");
                return;
            }
            if (const Section* section = world.core->CurrentSection())
                cars = std::max(cars, static_cast<int>(section->drivers.size()));
            world.Frame();
        }
        gameSeconds += Time::time() - start;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_race"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["cars"] = cars;
    state.counters["won"] = world.bot->gamesWon;
    state.counters["lost"] = world.bot->gamesLost;
}
BENCHMARK(BM_WholeRace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// CoreController.Warmup of a five-car section: clean-up of the previous game, level generation,
// the section with its road and cars, the player, the drawer, the camera. The end of the frame
// that destroys the released objects is not counted.
static void BM_Warmup(benchmark::State& state) {
    RaceWorld world(false);
    if (!world.Ready()) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    const std::vector<Ref<Section>> sections = FiveCarSections(*world.core);
    if (sections.empty()) {
        state.SkipWithError("no section template has five starting slots");
        return;
    }
    for (int i = 0; i < 3; ++i) world.Frame();  // the application controller's first warm-up
    const std::int64_t level = world.core->CurrentLevelIdx();
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.core->debugForcedLevel = std::vector<Ref<Section>>{sections[next++ % sections.size()]};
        state.ResumeTiming();
        world.core->Warmup(level);
        state.PauseTiming();
        world.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Warmup)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
