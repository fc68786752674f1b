// One physics step of a race: six cars (box bodies of 8 x 4 x 16, velocity written every step,
// rotations locked) driving round a 20,000-triangle road mesh, plus each car's downward piste ray.
// BM_RaceStep drives the physics server directly; BM_RaceStepScene does the same through scene
// components (Rigidbody, BoxCollider, MeshCollider, Physics::Raycast) and the physics system.
// BM_RaceStepGame is a race's step as the game has it (five cars on a 7,680-triangle road,
// triggers, obstacles, hinted piste rays, a rotation written every step).
// The road's collision data: BM_RoadColliderBuild makes it as the server does (tree and, per
// triangle at its first edge contact, the internal-edge data), BM_RoadColliderBuildBullet with
// Bullet's own builders (tree and every triangle's edge data up front); BM_RoadEdgeInfoPerTriangle
// is the deferred share, per triangle; BM_PisteRay is a car's downward ray onto the race's road
// (/0) and onto a road shaped like the game's generated ones (/1);
// BM_RoadCarBoxQuery/0 and /1 walk Bullet's tree and ours for the triangles under a car.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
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

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/physics/PhysicsMeshBvh.h"
#include "engine/physics/PhysicsTriangleInfoMap.h"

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
Road BuildRoad(int segments = kSegments, float radius = kRadius) {
    Road road;
    auto height = [](int k) { return k < 2 ? 1.0f - 0.5f * k : (k > kAcross - 2 ? 0.5f * (k - kAcross + 2) : 0.0f); };
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(s) / segments;
        const glm::vec3 radial(std::cos(a), 0.0f, std::sin(a));
        for (int k = 0; k <= kAcross; ++k) {
            const float r = radius + (k - kAcross / 2) * kQuadWidth;
            road.vertices.push_back(radial * r + glm::vec3(0, height(k), 0));
        }
    }
    const auto at = [](int s, int k) { return static_cast<std::uint32_t>(s * (kAcross + 1) + k); };
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = 0; s < segments; ++s) {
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

// A race's physics step as the game has it, through the scene: five cars (the prefab's body:
// no gravity, height and rotations locked, a box raised above the origin) on a 7,680-triangle
// ring road inside a section's hierarchy, with the ground under it, a finish line and three
// checkpoints as triggers across the road and fifteen static obstacles along its sides. Each
// car, every fixed step, casts its piste ray with a hint (as the car driver does), steers its
// velocity towards a waypoint on its lane and turns its body to face where it goes.
constexpr int kRaceCars = 5;
constexpr int kRaceSegments = 384;  // x 10 quads across x 2 = 7,680 triangles
constexpr float kRaceRadius = 160.0f;
constexpr int kRaceCarLayer = 11;
constexpr int kObstacleLayer = 9;

class RaceCarDriver : public Behaviour {
    LAPLINE_COMPONENT(RaceCarDriver, Behaviour)
public:
    float lane = kRaceRadius;
    int pisteTriangles = 0;
    long onPiste = 0;
    RaycastHint hint;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        const glm::vec3 p = transform()->position();
        RaycastHit hit;
        if (Physics::Raycast(p + glm::vec3(0, 2, 0), {0, -1, 0}, hit, 5.0f, 1 << kPisteLayer, hint) &&
            hit.triangleIndex < pisteTriangles) {
            ++onPiste;
        }
        const float a = std::atan2(p.z, p.x) + 0.1f;
        const glm::vec3 waypoint(lane * std::cos(a), p.y, lane * std::sin(a));
        const glm::vec3 u = rb->velocity();
        glm::vec3 steer = glm::normalize(waypoint - p) * 35.0f - u;
        if (glm::length(steer) > 50.0f) steer *= 50.0f / glm::length(steer);
        const glm::vec3 v = u + steer / 12.0f;
        rb->SetVelocity(v);
        if (glm::length(v) > 1e-3f) rb->SetRotation(glm::quatLookAt(-glm::normalize(v), glm::vec3(0, 1, 0)));
    }
};

class TriggerCounter : public Behaviour {
    LAPLINE_COMPONENT(TriggerCounter, Behaviour)
public:
    long enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

void BM_RaceStepGame(benchmark::State& state) {
    const Road road = BuildRoad(kRaceSegments, kRaceRadius);
    Time::Reset();
    Scene scene("bench");
    Scene::SetCurrent(&scene);
    PhysicsSystem physics;
    // As a race's scene nests them: track, section, checkpoint, obstacle.
    GameObject* track = GameObject::Create("Track", &scene);
    GameObject* section = GameObject::Create("Section", &scene);
    section->transform()->SetParent(track->transform());
    auto mesh = std::make_shared<Mesh>("ring");
    mesh->SetVertices(road.vertices);
    mesh->SetTriangles(std::span<const std::uint32_t>(road.indices.data(), 3 * road.pisteTriangles), 0);
    mesh->SetTriangles(std::span<const std::uint32_t>(road.indices.data() + 3 * road.pisteTriangles,
                                                      road.indices.size() - 3 * road.pisteTriangles), 1);
    GameObject* roadObject = GameObject::Create("Road", &scene);
    roadObject->transform()->SetParent(section->transform());
    roadObject->SetLayer(kPisteLayer);
    roadObject->AddComponent<MeshCollider>()->sharedMesh = mesh;
    GameObject* ground = GameObject::Create("Ground", &scene);
    ground->transform()->SetParent(section->transform());
    auto* groundBox = ground->AddComponent<BoxCollider>();
    groundBox->center = glm::vec3(0, -1.05f, 0);
    groundBox->size = glm::vec3(2400, 2, 2400);
    std::vector<TriggerCounter*> triggers;
    for (int i = 0; i < 4; ++i) {
        const float a = 1.5707963f * static_cast<float>(i);
        GameObject* line = GameObject::Create(i == 0 ? "FinishLine" : "Checkpoint", &scene);
        line->transform()->SetParent(section->transform());
        line->transform()->SetPosition(glm::vec3(std::cos(a), 0, std::sin(a)) * kRaceRadius);
        line->transform()->SetRotation(glm::angleAxis(-a, glm::vec3(0, 1, 0)));
        auto* box = line->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->center = glm::vec3(0, 8, 0);
        box->size = glm::vec3(56, 16, 4);
        triggers.push_back(line->AddComponent<TriggerCounter>());
        if (i == 0) continue;
        for (int k = 0; k < 5; ++k) {
            // Walls and cones outside the borders, both sides, near the checkpoint.
            const float b = a + 0.02f * static_cast<float>(k);
            const float r = kRaceRadius + (k % 2 == 0 ? 28.0f : -28.0f);
            GameObject* obstacle = GameObject::Create("Obstacle", &scene);
            obstacle->transform()->SetParent(line->transform());
            obstacle->transform()->SetPosition(glm::vec3(std::cos(b), 0, std::sin(b)) * r);
            obstacle->SetLayer(kObstacleLayer);
            auto* obstacleBox = obstacle->AddComponent<BoxCollider>();
            obstacleBox->center = glm::vec3(0, 4, 0);
            obstacleBox->size = glm::vec3(10, 8, 6);
        }
    }
    std::vector<RaceCarDriver*> drivers;
    for (int i = 0; i < kRaceCars; ++i) {
        const float a = 0.05f * static_cast<float>(i);
        const float lane = kRaceRadius + static_cast<float>(i % 3 - 1) * 6.0f;
        GameObject* car = GameObject::Create("Car", &scene);
        car->SetLayer(kRaceCarLayer);
        car->transform()->SetPosition(glm::vec3(std::cos(a), 0.0f, std::sin(a)) * lane);
        auto* rb = car->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
        auto* box = car->AddComponent<BoxCollider>();
        box->center = glm::vec3(0, 3.8f, 0);
        box->size = glm::vec3(8.4f, 4.4f, 16);
        auto* driver = car->AddComponent<RaceCarDriver>();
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
    long onPiste = 0, enters = 0;
    for (RaceCarDriver* d : drivers) d->onPiste = 0;
    for (TriggerCounter* t : triggers) t->enters = 0;
    for (auto _ : state) step();
    for (RaceCarDriver* d : drivers) onPiste += d->onPiste;
    for (TriggerCounter* t : triggers) enters += t->enters;
    state.counters["onPisteRate"] = benchmark::Counter(static_cast<double>(onPiste) / (kRaceCars * state.iterations()));
    state.counters["triggerEntersPerLap"] =
        benchmark::Counter(static_cast<double>(enters) / (kRaceCars * state.iterations() * 0.02 * 35.0) *
                           (2.0 * 3.14159265 * kRaceRadius));
    scene.Clear();
    Scene::SetCurrent(nullptr);
}
BENCHMARK(BM_RaceStepGame)->Unit(benchmark::kMicrosecond);

// The road as Bullet's mesh interface sees it (scale 1, one part).
struct RoadArrays {
    explicit RoadArrays(const Road& road) {
        for (const glm::vec3& v : road.vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
        indices.assign(road.indices.begin(), road.indices.end());
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(road.vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        part.m_vertexStride = 3 * sizeof(float);
        array.addIndexedMesh(part, PHY_INTEGER);
        btBvhTriangleMeshShape bounds(&array, true, false);
        aabbMin = bounds.getLocalAabbMin();
        aabbMax = bounds.getLocalAabbMax();
    }
    std::vector<float> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    btVector3 aabbMin, aabbMax;
};

void BM_RoadColliderBuild(benchmark::State& state) {
    const Road road = BuildRoad();
    PhysicsWorld world;
    PhysicsShapeDef shape;
    shape.type = PhysicsShapeType::Mesh;
    for (auto _ : state) {
        shape.mesh = world.CreateMesh(road.vertices, road.indices);
        const PhysicsBodyId body = world.CreateBody(PhysicsBodyDef{}, {&shape, 1});
        world.DestroyBody(body);
        world.DestroyMesh(shape.mesh);
    }
    state.counters["triangles"] = static_cast<double>(road.indices.size() / 3);
}
BENCHMARK(BM_RoadColliderBuild)->Unit(benchmark::kMicrosecond);

void BM_RoadColliderBuildBullet(benchmark::State& state) {
    const Road road = BuildRoad();
    RoadArrays arrays(road);
    for (auto _ : state) {
        btBvhTriangleMeshShape shape(&arrays.array, true, true);
        btTriangleInfoMap edges;
        btGenerateInternalEdgeInfo(&shape, &edges);
        benchmark::DoNotOptimize(edges.size());
    }
}
BENCHMARK(BM_RoadColliderBuildBullet)->Unit(benchmark::kMillisecond);

void BM_RoadEdgeInfoPerTriangle(benchmark::State& state) {
    const Road road = BuildRoad();
    RoadArrays arrays(road);
    PhysicsMeshBvh tree;
    tree.Build(arrays.vertices, arrays.indices, arrays.aabbMin, arrays.aabbMax);
    const int triangles = static_cast<int>(arrays.indices.size() / 3);
    auto map = std::make_unique<PhysicsTriangleInfoMap>(arrays.vertices, arrays.indices, tree);
    int next = 0;
    for (auto _ : state) {
        if (next == triangles) {
            state.PauseTiming();
            map = std::make_unique<PhysicsTriangleInfoMap>(arrays.vertices, arrays.indices, tree);
            next = 0;
            state.ResumeTiming();
        }
        map->Ensure(next++);
    }
}
BENCHMARK(BM_RoadEdgeInfoPerTriangle)->Unit(benchmark::kMicrosecond);

// A road shaped like the game's generated ones: rows across the road 3 apart, the piste 80 wide
// in four quads of 20, three quads of 2 on each border rising to 1.5; its long thin triangles
// turning round the ring make many boxes overlap (the game's tracks test ~4 to ~8 triangles per
// ray), 16,800 triangles.
Road BuildWideRoad() {
    constexpr int kSegments = 840, kBorder = 3, kPiste = 4, kAcrossWide = 2 * kBorder + kPiste;
    constexpr float kWideRadius = 400.0f;
    Road road;
    const auto offset = [&](int k) {
        if (k <= kBorder) return -40.0f - 2.0f * static_cast<float>(kBorder - k);
        if (k <= kBorder + kPiste) return -40.0f + 20.0f * static_cast<float>(k - kBorder);
        return 40.0f + 2.0f * static_cast<float>(k - kBorder - kPiste);
    };
    const auto height = [&](int k) {
        return k < kBorder ? 0.5f * static_cast<float>(kBorder - k) : (k > kBorder + kPiste ? 0.5f * static_cast<float>(k - kBorder - kPiste) : 0.0f);
    };
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(s) / kSegments;
        const glm::vec3 radial(std::cos(a), 0.0f, std::sin(a));
        for (int k = 0; k <= kAcrossWide; ++k) road.vertices.push_back(radial * (kWideRadius + offset(k)) + glm::vec3(0, height(k), 0));
    }
    const auto at = [](int s, int k) { return static_cast<std::uint32_t>(s * (kAcrossWide + 1) + k); };
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = 0; s < kSegments; ++s) {
            for (int k = 0; k < kAcrossWide; ++k) {
                const bool piste = k >= kBorder && k < kBorder + kPiste;
                if (piste != (pass == 0)) continue;
                road.indices.insert(road.indices.end(), {at(s, k), at(s + 1, k), at(s + 1, k + 1),
                                                         at(s, k), at(s + 1, k + 1), at(s, k + 1)});
            }
        }
        if (pass == 0) road.pisteTriangles = static_cast<int>(road.indices.size() / 3);
    }
    return road;
}

// A car's piste ray as the game casts it: straight down from above the road, hinted with the
// triangle hit last and keeping a cache, five cars' rays stepping 0.7 along their lanes; /0 on
// the race's 7,680-triangle ring road, /1 on the game-shaped road above. The road's column grid
// answers them; the counters say how many columns it has and how many leaves it lists per
// triangle.
void BM_PisteRay(benchmark::State& state) {
    const bool wide = state.range(0) == 1;
    const Road road = wide ? BuildWideRoad() : BuildRoad(kRaceSegments, kRaceRadius);
    const float radius = wide ? 400.0f : kRaceRadius;
    const float laneStep = wide ? 17.0f : 6.0f;
    PhysicsWorld world;
    PhysicsShapeDef shape;
    shape.type = PhysicsShapeType::Mesh;
    shape.mesh = world.CreateMesh(road.vertices, road.indices);
    const PhysicsBodyId body = world.CreateBody(PhysicsBodyDef{}, {&shape, 1});
    struct Car {
        float lane = kRaceRadius;
        float angle = 0.0f;
        int hint = -1;
        PhysicsRayCache cache;
    };
    std::vector<Car> cars(kRaceCars);
    for (int i = 0; i < kRaceCars; ++i) {
        cars[static_cast<std::size_t>(i)].lane = radius + static_cast<float>(i % 3 - 1) * laneStep;
        cars[static_cast<std::size_t>(i)].angle = 0.05f * static_cast<float>(i);
    }
    long hits = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        Car& car = cars[next++ % cars.size()];
        car.angle += 0.7f / car.lane;
        const glm::vec3 origin(car.lane * std::cos(car.angle), 2.0f, car.lane * std::sin(car.angle));
        PhysicsRaycastHit hit;
        if (world.RaycastMesh(body, origin, {0, -1, 0}, 5.0f, car.hint, hit, &car.cache)) {
            car.hint = hit.triangleIndex;
            ++hits;
        }
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    RoadArrays arrays(road);
    PhysicsMeshBvh tree;
    tree.Build(arrays.vertices, arrays.indices, arrays.aabbMin, arrays.aabbMax);
    state.counters["columns"] = static_cast<double>(tree.ColumnCount());
    state.counters["leavesPerTriangle"] =
        static_cast<double>(tree.ColumnEntryCount()) / static_cast<double>(arrays.indices.size() / 3);
}
BENCHMARK(BM_PisteRay)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

struct CountTriangles final : btNodeOverlapCallback {
    long count = 0;
    void processNode(int, int) override { ++count; }
};

void BM_RoadCarBoxQuery(benchmark::State& state) {
    const Road road = BuildRoad();
    RoadArrays arrays(road);
    btBvhTriangleMeshShape bullets(&arrays.array, true, true);
    PhysicsMeshBvh ours;
    ours.Build(arrays.vertices, arrays.indices, arrays.aabbMin, arrays.aabbMax);
    const btQuantizedBvh& tree = state.range(0) == 0 ? static_cast<const btQuantizedBvh&>(*bullets.getOptimizedBvh()) : ours;
    // Car boxes (with the reach of a step) at random places on the road.
    std::vector<btVector3> centres;
    for (int i = 0; i < 4096; ++i) {
        const float a = 6.2831853f * static_cast<float>((i * 2654435761u) % 100000u) / 100000.0f;
        const float r = kRadius + (static_cast<float>((i * 40503u) % 1000u) / 1000.0f - 0.5f) * 24.0f;
        centres.emplace_back(r * std::cos(a), 2.6f, r * std::sin(a));
    }
    const btVector3 half(9.0f, 3.0f, 9.0f);
    CountTriangles found;
    std::size_t i = 0;
    for (auto _ : state) {
        const btVector3& c = centres[i++ & 4095];
        tree.reportAabbOverlappingNodex(&found, c - half, c + half);
    }
    state.counters["trianglesPerQuery"] = static_cast<double>(found.count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RoadCarBoxQuery)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace lapline

BENCHMARK_MAIN();
