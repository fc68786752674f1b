// Track geometry costs: rebuilding a section's road mesh with its collider, and smoothing a drawn
// route. Goals: Regenerate of a 24-point track (20 rows per curve, 8 piste and 4 border cells)
// under 2 ms; Chaikin::Closed of a 300-point route with 5 iterations under 200 µs. Also a car's
// waypoint follower, once per frame as it drives round a loop; the game camera's overview of a
// loop, once per frame while the player draws; and the heading math of a car's frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/QuaternionMath.h"
#include "engine/math/Vector3Math.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/Section.h"
#include "game/race/CameraPoses.h"
#include "game/race/SplineRunner.h"
#include "game/track/Chaikin.h"
#include "game/track/Trajectory.h"
#include "game/track/TrajectoryMeshGenerator.h"

using namespace lapline;

namespace {

// A closed loop of `n` points on an ellipse of 200 × 350, handles along the tangent.
std::vector<TrajectoryPoint> EllipseTrack(int n) {
    std::vector<TrajectoryPoint> points;
    const float step = 6.2831853f / static_cast<float>(n);
    for (int i = 0; i <= n; ++i) {
        const float a = step * static_cast<float>(i % n);
        const glm::vec3 p(200.f * std::cos(a), 0.f, 350.f * std::sin(a));
        const glm::vec3 tangent = glm::normalize(glm::vec3(-200.f * std::sin(a), 0.f, 350.f * std::cos(a)));
        const float handle = 0.35f * glm::length(glm::vec3(200.f, 0.f, 350.f)) * step;
        TrajectoryPoint tp;
        tp.point = p;
        tp.tangeantIn = p - tangent * handle;
        tp.tangeantOut = p + tangent * handle;
        points.push_back(tp);
    }
    points.pop_back();  // 24 distinct points; the road closes itself by running over the first curve again
    return points;
}

}  // namespace

// A section with a 24-point loop and the ground of the goal, under the definitions.
struct TrackScene {
    Scene scene;
    TrajectoryMeshGenerator* generator = nullptr;

    TrackScene() {
        Scene::SetCurrent(&scene);
        auto def = std::make_shared<CoreDef>();
        GroundDef& g = def->groundDef;
        g.subdivisionsCount = 20;
        g.pisteSubdivisions = 8;
        g.borderSubdivisions = 4;
        g.borderWidth = 6.f;
        g.borderMaxHeight = 1.5f;
        g.borderCurveLeft = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
        g.borderCurveRight = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
        GameObject* root = GameObject::Create("Root", &scene);
        root->AddComponent<CoreDefProvider>()->coreDef = def;
        GameObject* go = GameObject::Create("Section", root->transform());
        go->AddComponent<Section>();
        auto* trajectory = go->AddComponent<Trajectory>();
        trajectory->points = EllipseTrack(24);
        generator = go->AddComponent<TrajectoryMeshGenerator>();
        generator->trajectory = trajectory;
        generator->meshFilter = go->AddComponent<MeshFilter>();
        generator->collider = go->AddComponent<MeshCollider>();
    }
    ~TrackScene() {
        scene.Clear();
        Scene::SetCurrent(nullptr);
    }
};

// The mesh, and its collision copy (triangle BVH and internal-edge data) built by the physics
// system as it would be before the next step.
static void BM_RegenerateTrack24WithCollider(benchmark::State& state) {
    PhysicsSystem physics;
    TrackScene track;
    for (auto _ : state) {
        track.generator->Regenerate();
        physics.SyncTransforms();
        benchmark::DoNotOptimize(track.generator->pisteTrianglesCount);
    }
    state.counters["triangles"] = static_cast<double>(track.generator->meshFilter->sharedMesh->TriangleCount());
}
BENCHMARK(BM_RegenerateTrack24WithCollider)->Unit(benchmark::kMicrosecond);

// The mesh alone, to tell the generator's share from the collider's.
static void BM_RegenerateTrack24MeshOnly(benchmark::State& state) {
    TrackScene track;
    for (auto _ : state) {
        track.generator->Regenerate();
        benchmark::DoNotOptimize(track.generator->pisteTrianglesCount);
    }
}
BENCHMARK(BM_RegenerateTrack24MeshOnly)->Unit(benchmark::kMicrosecond);

static void BM_ChaikinClosed300(benchmark::State& state) {
    std::vector<glm::vec3> route;
    for (int i = 0; i < 300; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 300.f;
        route.emplace_back(200.f * std::cos(a) + 15.f * std::sin(7.f * a), 0.f, 350.f * std::sin(a));
    }
    Chaikin::Def def;
    def.ratio = 0.25f;
    def.iterations = 5;
    for (auto _ : state) {
        auto smoothed = Chaikin::Closed(route, def);
        benchmark::DoNotOptimize(smoothed.data());
    }
}
BENCHMARK(BM_ChaikinClosed300)->Unit(benchmark::kMicrosecond);

// One SplineRunner::Update's target search (nearest waypoint a few ahead, projection, look-ahead
// walk) for a car moving 0.5 units a frame round a 600-waypoint loop.
static void BM_SplineRunnerTarget600(benchmark::State& state) {
    Scene scene;
    GameObject* car = GameObject::Create("Car", &scene);
    auto* runner = car->AddComponent<SplineRunner>();
    const int n = 600;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        runner->waypoints.emplace_back(200.f * std::cos(a), 0.f, 350.f * std::sin(a));
    }
    runner->distanceToTargetOverSpeed = AnimationCurve::Linear(0.f, 4.f, 40.f, 20.f);
    float a = 0.f;
    for (auto _ : state) {
        a += 0.5f / 280.f;
        car->transform()->SetPosition({200.f * std::cos(a) + 1.f, 0.f, 350.f * std::sin(a)});
        runner->UpdateTarget(runner->currentTargetIdx());
        benchmark::DoNotOptimize(runner->currentTargetPos());
    }
}
BENCHMARK(BM_SplineRunnerTarget600);

// The camera's overview pose of a section whose base path has 600 points, as every frame of the
// drawing asks for it (the path does not change in between).
static void BM_CameraOverview600(benchmark::State& state) {
    Scene scene;
    auto* section = GameObject::Create("Section", &scene)->AddComponent<Section>();
    for (int i = 0; i < 600; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 600.f;
        section->basePath.emplace_back(200.f * std::cos(a), 0.f, 350.f * std::sin(a));
    }
    auto* poses = GameObject::Create("CameraAnim", section->transform())->AddComponent<CameraPoses>();
    poses->section = section;
    auto* cam = GameObject::Create("Camera", &scene)->AddComponent<Camera>();
    CameraPoses::Pose pose;
    for (auto _ : state) {
        poses->Evaluate(*cam, glm::vec3(0.f), pose);
        benchmark::DoNotOptimize(pose);
    }
}
BENCHMARK(BM_CameraOverview600);

// The heading math of one car's frame, as its driver does it: the look rotation of the heading
// from its runner, the turn towards it at the car's rate, and the step's steering (a normalised
// heading, two clamped velocities). The heading turns 2 degrees a frame, the car at most 1.5: in a
// bend tighter than it can take, every frame turns part of the way.
static void BM_CarHeadingMath(benchmark::State& state) {
    glm::quat reached = QuaternionMath::Identity();
    glm::vec3 velocity(0.f, 0.f, 40.f);
    float a = 0.f;
    for (auto _ : state) {
        a += 2.f * 0.0174533f;
        const glm::vec3 heading(std::cos(a), 0.f, -std::sin(a));
        const glm::quat look = QuaternionMath::LookRotation(heading);
        reached = QuaternionMath::RotateTowards(reached, look, 1.5f);
        const glm::vec3 w = Vector3Math::Normalize(heading) * 45.f;
        const glm::vec3 steering = Vector3Math::ClampMagnitude(w - velocity, 50.f) / 12.f;
        velocity = Vector3Math::ClampMagnitude(velocity + steering, 40.f);
        benchmark::DoNotOptimize(reached);
        benchmark::DoNotOptimize(velocity);
    }
}
BENCHMARK(BM_CarHeadingMath);

BENCHMARK_MAIN();
