// One physics step of a race: six cars (box bodies of 8 x 4 x 16, velocity written every step,
// rotations locked) driving round a 20,000-triangle road mesh, plus each car's downward piste ray.
// BM_RaceStep drives the physics server directly; BM_RaceStepScene does the same through scene
// components (Rigidbody, BoxCollider, MeshCollider, Physics::Raycast) and the physics system.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"

namespace lapline {
namespace {

constexpr float kRadius = 200.0f;
constexpr int kSegments = 1000;      // along the ring
constexpr int kAcross = 10;          // quads across: 6 of piste, 2 of border on each side
constexpr float kQuadWidth = 4.0f;
constexpr int kPisteLayer = 8;
constexpr int kCarLayer = 9;

struct Road {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    int pisteTriangles = 0;
};

// A closed ring road: piste triangles first (submesh 0), then the raised borders (submesh 1).
Road BuildRoad() {
    Road road;
    auto height = [](int k) { return k < 2 ? 1.0f - 0.5f * k : (k > kAcross - 2 ? 0.5f * (k - kAcross + 2) : 0.0f); };
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(s) / kSegments;
        const glm::vec3 radial(std::cos(a), 0.0f, std::sin(a));
        for (int k = 0; k <= kAcross; ++k) {
            const float r = kRadius + (k - kAcross / 2) * kQuadWidth;
            road.vertices.push_back(radial * r + glm::vec3(0, height(k), 0));
        }
    }
    const auto at = [](int s, int k) { return static_cast<std::uint32_t>(s * (kAcross + 1) + k); };
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = 0; s < kSegments; ++s) {
            for (int k = 0; k < kAcross; ++k) {
                const bool piste = k >= 2 && k < kAcross - 2;
                if (piste != (pass == 0)) continue;
                // Upward-facing: (b - a) x (c - a) points to +y.
                road.indices.insert(road.indices.end(), {at(s, k), at(s + 1, k), at(s + 1, k + 1),
                                                         at(s, k), at(s + 1, k + 1), at(s, k + 1)});
            }
        }
        if (pass == 0) road.pisteTriangles = static_cast<int>(road.indices.size() / 3);
    }
    return road;
}

void BM_RaceStep(benchmark::State& state) {
    const Road road = BuildRoad();
    PhysicsWorld world;
    const PhysicsMeshId mesh = world.CreateMesh(road.vertices, road.indices);
    PhysicsShapeDef roadShape;
    roadShape.type = PhysicsShapeType::Mesh;
    roadShape.mesh = mesh;
    roadShape.layer = kPisteLayer;
    world.CreateBody(PhysicsBodyDef{}, {&roadShape, 1});

    std::vector<PhysicsBodyId> cars;
    std::vector<float> lanes;
    for (int i = 0; i < 6; ++i) {
        const float a = 0.3f * i;
        lanes.push_back(kRadius + (i % 3 - 1) * 5.0f);
        PhysicsBodyDef def;
        def.type = PhysicsBodyType::Dynamic;
        def.position = glm::vec3(std::cos(a), 0.0f, std::sin(a)) * lanes.back() + glm::vec3(0, 2, 0);
        def.freezeRotation = glm::bvec3(true);
        PhysicsShapeDef box;
        box.halfExtents = glm::vec3(4, 2, 8);
        box.layer = kCarLayer;
        cars.push_back(world.CreateBody(def, {&box, 1}));
    }
    // Settle the cars on the road first: the benchmark measures steady driving.
    for (int i = 0; i < 50; ++i) world.Step(0.02f);

    int onPiste = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            // Round the ring in the car's lane, as a driver following its line would.
            const glm::vec3 p = world.GetPosition(cars[i]);
            const glm::vec3 radial = glm::normalize(glm::vec3(p.x, 0.0f, p.z));
            const glm::vec3 tangent(-radial.z, 0.0f, radial.x);
            const float drift = lanes[i] - glm::length(glm::vec2(p.x, p.z));
            const glm::vec3 v = world.GetLinearVelocity(cars[i]);
            world.SetLinearVelocity(cars[i], tangent * 30.0f + radial * (2.0f * drift) + glm::vec3(0, v.y, 0));
        }
        world.Step(0.02f);
        for (const PhysicsBodyId car : cars) {
            PhysicsRaycastHit hit;
            if (world.Raycast(world.GetPosition(car) + glm::vec3(0, 2, 0), {0, -1, 0}, 5.0f, 1u << kPisteLayer, hit) &&
                hit.triangleIndex < road.pisteTriangles) {
                ++onPiste;
            }
        }
        benchmark::DoNotOptimize(onPiste);
    }
    state.counters["onPisteRate"] = benchmark::Counter(static_cast<double>(onPiste) / (6.0 * state.iterations()));
}
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond);

// A driver as game code writes one: every physics step, a ray for the piste, then a velocity.
class RingDriver : public Behaviour {
    LAPLINE_COMPONENT(RingDriver, Behaviour)
public:
    float lane = kRadius;
    int pisteTriangles = 0;
    int onPiste = 0;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        const glm::vec3 p = rb->position() + glm::vec3(0, 2, 0);
        RaycastHit hit;
        if (Physics::Raycast(p, {0, -1, 0}, hit, 5.0f, 1 << kPisteLayer) &&
            hit.triangleIndex < pisteTriangles) {
            ++onPiste;
        }
        const glm::vec3 radial = glm::normalize(glm::vec3(p.x, 0.0f, p.z));
        const glm::vec3 tangent(-radial.z, 0.0f, radial.x);
        const float drift = lane - glm::length(glm::vec2(p.x, p.z));
        const glm::vec3 v = rb->velocity();
        rb->SetVelocity(tangent * 30.0f + radial * (2.0f * drift) + glm::vec3(0, v.y, 0));
    }
};

void BM_RaceStepScene(benchmark::State& state) {
    const Road road = BuildRoad();
    Time::Reset();
    Scene scene("bench");
    Scene::SetCurrent(&scene);
    PhysicsSystem physics;
    auto mesh = std::make_shared<Mesh>("ring");
    mesh->SetVertices(road.vertices);
    mesh->SetTriangles(std::span<const std::uint32_t>(road.indices.data(), 3 * road.pisteTriangles), 0);
    mesh->SetTriangles(std::span<const std::uint32_t>(road.indices.data() + 3 * road.pisteTriangles,
                                                      road.indices.size() - 3 * road.pisteTriangles), 1);
    GameObject* ground = GameObject::Create("Road", &scene);
    ground->SetLayer(kPisteLayer);
    ground->AddComponent<MeshCollider>()->sharedMesh = mesh;
    std::vector<RingDriver*> drivers;
    for (int i = 0; i < 6; ++i) {
        const float a = 0.3f * i;
        const float lane = kRadius + (i % 3 - 1) * 5.0f;
        GameObject* car = GameObject::Create("Car", &scene);
        car->SetLayer(kCarLayer);
        car->transform()->SetPosition(glm::vec3(std::cos(a), 0.0f, std::sin(a)) * lane);
        car->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
        // As the car prefabs have it: the box raised above the body's origin (a compound shape).
        auto* box = car->AddComponent<BoxCollider>();
        box->center = glm::vec3(0, 2.6f, 0);
        box->size = glm::vec3(8.4f, 5, 16);
        auto* driver = car->AddComponent<RingDriver>();
        driver->lane = lane;
        driver->pisteTriangles = road.pisteTriangles;
        drivers.push_back(driver);
    }
    scene.RunPendingStarts();
    auto step = [&] {
        scene.RunFixedUpdate();
        physics.FixedStep(0.02f);
    };
    for (int i = 0; i < 50; ++i) step();
    for (RingDriver* d : drivers) d->onPiste = 0;
    for (auto _ : state) step();
    int onPiste = 0;
    for (RingDriver* d : drivers) onPiste += d->onPiste;
    state.counters["onPisteRate"] = benchmark::Counter(static_cast<double>(onPiste) / (6.0 * state.iterations()));
    scene.Clear();
    Scene::SetCurrent(nullptr);
}
BENCHMARK(BM_RaceStepScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lapline

BENCHMARK_MAIN();
