// Whole headless races of the game's main scene played by the built-in player — warm-up, the
// drawn route, the laps of every car, the computer cars' finishes — reported as game seconds
// simulated per wall second, beside a peer: a plain program on Bullet alone doing the race's
// physical work (five boxes held at road height without gravity, one downward ray per car and
// step onto a 7,680-triangle road, velocities steered towards waypoints). The race reports its
// speed as a ratio to the peer measured in the same run, race and peer taking turns, so that a
// loaded machine slows both alike. It also counts the heap allocations of every racing frame
// (from the second frame of the race on: cars meeting, parting and crossing the line included;
// the frame where the race ends, which saves the player's record, is counted apart).
// And the cost of one warm-up of a level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/AllocationCounter.h"
#include "engine/assets/JsonFields.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/TempFolder.h"
#include "engine/ui/UISystem.h"
#include "game/app/AppController.h"
#include "game/app/AutoPlayer.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/ProgressionDef.h"
#include "game/core/Section.h"

#include <execinfo.h>
#include <unistd.h>

namespace {
// With LAPLINE_ALLOC_TRACE set, the call stack of each allocation of a racing frame goes to
// stderr (without allocating), to find where one comes from.
std::atomic<bool> tracing{false};
void TraceAllocation() {
    if (!tracing.load(std::memory_order_relaxed)) return;
    tracing = false;
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char kMark[] = "---- allocation in a racing frame\n";
    [[maybe_unused]] const auto written = write(2, kMark, sizeof kMark - 1);
    backtrace_symbols_fd(frames, n, 2);
    tracing = true;
}
}  // namespace

namespace {
// Bullet allocates through its own hooks, straight from malloc: counted too.
void* CountedBulletAlloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    TraceAllocation();
    return std::malloc(size);
}
const bool bulletCounted = [] {
    onAllocation = TraceAllocation;
    btAlignedAllocSetCustom(CountedBulletAlloc, std::free);
    return true;
}();
}  // namespace

using namespace lapline;

namespace {

constexpr float kFrame = 1.f / 60.f;
// A game that has not ended after this many frames (10 minutes of game time) is a failure.
constexpr int kFrameLimit = 36000;

// The main scene as the executable runs it headless (input, physics, the UI, no picture), with its saved
// data in a fresh folder and, when asked, the built-in player.
class RaceWorld {
public:
    explicit RaceWorld(bool withBot) {
        Time::Reset();
        Random::InitState(7);  // the computer cars' and the bot's draws: the same races every run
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
    ui::UISystem ui{engine, nullptr};  // the screens the built-in player taps its way through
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

// The peer: Bullet alone, the race's physical work and nothing else.
class BulletPeer {
public:
    static constexpr int kCars = 5;
    static constexpr int kSegments = 384;  // 384 x 10 quads x 2 = 7,680 triangles
    static constexpr int kAcross = 10;
    static constexpr float kRadius = 160.f;
    static constexpr float kQuad = 4.f;
    static constexpr float kStep = 0.02f;
    static constexpr float kSpeed = 35.f;
    static constexpr float kSteer = 50.f;
    static constexpr float kMass = 12.f;
    static constexpr float kBoxHeight = 3.8f;

    BulletPeer() {
        // A ring road with raised borders: two quads of border on each side, piste between.
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / kSegments;
            for (int k = 0; k <= kAcross; ++k) {
                const float r = kRadius + static_cast<float>(k - kAcross / 2) * kQuad;
                const float h = k < 2 ? 1.f - 0.5f * k : (k > kAcross - 2 ? 0.5f * (k - kAcross + 2) : 0.f);
                vertices_.push_back(r * std::cos(a));
                vertices_.push_back(h);
                vertices_.push_back(r * std::sin(a));
            }
        }
        for (int s = 0; s < kSegments; ++s) {
            for (int k = 0; k < kAcross; ++k) {
                const int a = s * (kAcross + 1) + k, b = a + kAcross + 1;
                indices_.insert(indices_.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        }
        mesh_ = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices_.size() / 3), indices_.data(),
                                                            3 * static_cast<int>(sizeof(int)),
                                                            static_cast<int>(vertices_.size() / 3), vertices_.data(),
                                                            3 * static_cast<int>(sizeof(float)));
        roadShape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
        world_.setGravity(btVector3(0, 0, 0));
        road_ = std::make_unique<btRigidBody>(0.f, nullptr, roadShape_.get());
        world_.addRigidBody(road_.get());
        for (int i = 0; i < kCars; ++i) {
            const float a = 0.05f * static_cast<float>(i);
            const float r = kRadius + static_cast<float>(i % 3 - 1) * 6.f;
            // The game's car box sits 1.6 above the car's origin, which rides at road height.
            btTransform pose(btQuaternion::getIdentity(), btVector3(r * std::cos(a), kBoxHeight, r * std::sin(a)));
            motion_.push_back(std::make_unique<btDefaultMotionState>(pose));
            btVector3 inertia(0, 0, 0);
            carShape_.calculateLocalInertia(1.f, inertia);
            auto car = std::make_unique<btRigidBody>(1.f, motion_.back().get(), &carShape_, inertia);
            car->setAngularFactor(0.f);
            car->setLinearFactor(btVector3(1, 0, 1));  // held at road height
            car->setActivationState(DISABLE_DEACTIVATION);
            world_.addRigidBody(car.get());
            cars_.push_back(std::move(car));
            lanes_.push_back(r);
        }
    }
    ~BulletPeer() {
        for (auto& car : cars_) world_.removeRigidBody(car.get());
        world_.removeRigidBody(road_.get());
    }

    // One fixed step: each car's piste ray, its velocity steered towards a waypoint ahead on its
    // lane, then the world step.
    void Step() {
        for (std::size_t i = 0; i < cars_.size(); ++i) {
            btRigidBody& car = *cars_[i];
            const btVector3 p = car.getWorldTransform().getOrigin();
            const btVector3 origin(p.x(), p.y() - kBoxHeight, p.z());
            btCollisionWorld::ClosestRayResultCallback ray(origin + btVector3(0, 2, 0), origin - btVector3(0, 3, 0));
            world_.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
            if (ray.hasHit()) ++onRoad;
            const float a = std::atan2(p.z(), p.x()) + 0.1f;
            const btVector3 waypoint(lanes_[i] * std::cos(a), p.y(), lanes_[i] * std::sin(a));
            const btVector3 u = car.getLinearVelocity();
            btVector3 steer = (waypoint - p).normalized() * kSpeed - u;
            if (steer.length() > kSteer) steer *= kSteer / steer.length();
            car.setLinearVelocity(u + steer / kMass);
        }
        world_.stepSimulation(kStep, 0);
    }

    long onRoad = 0;

private:
    std::vector<float> vertices_;
    std::vector<int> indices_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::unique_ptr<btTriangleIndexVertexArray> mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> roadShape_;
    std::unique_ptr<btRigidBody> road_;
    btBoxShape carShape_{btVector3(4.2f, 2.2f, 8.f)};
    std::vector<std::unique_ptr<btDefaultMotionState>> motion_;
    std::vector<std::unique_ptr<btRigidBody>> cars_;
    std::vector<float> lanes_;
};

// Wall seconds the peer takes for `gameSeconds` of its race.
double PeerWallSeconds(BulletPeer& peer, double gameSeconds) {
    const int steps = static_cast<int>(std::lround(gameSeconds / BulletPeer::kStep));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) peer.Step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// The peer alone: game seconds of its five-car race per wall second.
static void BM_BulletPeer(benchmark::State& state) {
    BulletPeer peer;
    for (int i = 0; i < 50; ++i) peer.Step();
    for (auto _ : state) peer.Step();
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * BulletPeer::kStep, benchmark::Counter::kIsRate);
    state.counters["on_road"] = static_cast<double>(peer.onRoad) / (BulletPeer::kCars * (state.iterations() + 50.));
}
BENCHMARK(BM_BulletPeer)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
    BulletPeer peer;
    const bool trace = std::getenv("LAPLINE_ALLOC_TRACE") != nullptr;
    if (trace) {
        void* warm[1];
        backtrace(warm, 1);  // loads what backtrace needs before any frame is traced
    }
    double gameSeconds = 0., raceWall = 0., peerWall = 0.;
    long racingFrames = 0, allocatingFrames = 0, racingAllocations = 0, endFrames = 0, endAllocations = 0;
    int cars = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        // The debug panel's way to play one section: it is the next warm-up's only section.
        world.core->debugForcedLevel = std::vector<Ref<Section>>{sections[next++ % sections.size()]};
        world.app->Quit();
        const int before = world.GamesPlayed();
        const float start = Time::time();
        const auto wallStart = std::chrono::steady_clock::now();
        bool wasRacing = false;
        for (int frame = 0; world.GamesPlayed() == before; ++frame) {
            if (frame >= kFrameLimit) {
                state.SkipWithError("a game did not end within the frame limit");
                return;
            }
            if (const Section* section = world.core->CurrentSection())
                cars = std::max(cars, static_cast<int>(section->drivers.size()));
            const bool racing = world.core->GameStateMachine.CurrentState() == &world.core->GS_RACING;
            const long allocationsBefore = allocations.load(std::memory_order_relaxed);
            tracing = trace && racing && wasRacing;
            world.Frame();
            tracing = false;
            const long made = allocations.load(std::memory_order_relaxed) - allocationsBefore;
            const bool stillRacing = world.core->GameStateMachine.CurrentState() == &world.core->GS_RACING;
            if (trace && made > 0 && racing && wasRacing) {
                static const char kEnd[] = "==== end of a racing frame\n", kLast[] = "==== end of the race's last frame\n";
                [[maybe_unused]] const auto written =
                    stillRacing ? write(2, kEnd, sizeof kEnd - 1) : write(2, kLast, sizeof kLast - 1);
            }
            if (racing && wasRacing && stillRacing) {
                ++racingFrames;
                racingAllocations += made;
                if (made > 0) ++allocatingFrames;
            } else if (racing && wasRacing) {
                endAllocations += made;
                ++endFrames;
            }
            wasRacing = racing;
        }
        raceWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double seconds = Time::time() - start;
        gameSeconds += seconds;
        state.PauseTiming();
        peerWall += PeerWallSeconds(peer, seconds);
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["peer_game_s_per_wall_s"] = gameSeconds / peerWall;
    state.counters["ratio_to_peer"] = peerWall / raceWall;
    state.counters["game_s_per_race"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["racing_frames"] = static_cast<double>(racingFrames);
    state.counters["allocs_per_racing_frame"] = static_cast<double>(racingAllocations) / std::max(1l, racingFrames);
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["allocs_per_race_end"] = static_cast<double>(endAllocations) / std::max(1l, endFrames);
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
