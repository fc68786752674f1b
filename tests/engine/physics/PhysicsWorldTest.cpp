#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace lapline {
namespace {

constexpr float kDt = 0.02f;

// A flat grid of n x n quads of size `cell` at height y, starting at (x0, z0); two upward-facing
// triangles per quad, quad (i, j) giving triangles 2*(i*n + j) (the half towards -x/+z) and +1.
struct Grid {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;

    void AddQuads(int n, float cell, float x0, float z0, float y) {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const float xa = x0 + i * cell, xb = xa + cell;
                const float za = z0 + j * cell, zb = za + cell;
                const auto base = static_cast<std::uint32_t>(vertices.size());
                vertices.insert(vertices.end(), {{xa, y, za}, {xa, y, zb}, {xb, y, zb}, {xb, y, za}});
                indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
        }
    }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

PhysicsShapeDef Box(glm::vec3 halfExtents, int layer = 0, std::uint64_t userData = 0, glm::vec3 center = {}) {
    PhysicsShapeDef s;
    s.type = PhysicsShapeType::Box;
    s.halfExtents = halfExtents;
    s.layer = layer;
    s.userData = userData;
    s.center = center;
    return s;
}

PhysicsShapeDef MeshShape(PhysicsMeshId mesh, int layer = 0, std::uint64_t userData = 0, glm::vec3 scale = glm::vec3(1)) {
    PhysicsShapeDef s;
    s.type = PhysicsShapeType::Mesh;
    s.mesh = mesh;
    s.layer = layer;
    s.userData = userData;
    s.meshScale = scale;
    return s;
}

PhysicsBodyDef Body(PhysicsBodyType type, glm::vec3 position, bool trigger = false) {
    PhysicsBodyDef d;
    d.type = type;
    d.position = position;
    d.isTrigger = trigger;
    return d;
}

int CountEvents(const PhysicsWorld& world, PhysicsEventType type) {
    int n = 0;
    for (const PhysicsEvent& e : world.Events()) n += e.type == type;
    return n;
}

// ---- ray casts ----

TEST(PhysicsRaycast, TriangleIndexCountsOverSubmeshesInOrder) {
    // Submesh 0: a 2x2 piste at y = 0 (8 triangles); submesh 1: a 2x2 border at y = 1 beside it.
    Grid grid;
    grid.AddQuads(2, 1.0f, 0.0f, 0.0f, 0.0f);
    const int pisteTriangles = grid.TriangleCount();
    grid.AddQuads(2, 1.0f, 2.0f, 0.0f, 1.0f);
    PhysicsWorld world;
    const PhysicsMeshId mesh = world.CreateMesh(grid.vertices, grid.indices);
    const PhysicsShapeDef shape = MeshShape(mesh, 0, 77);
    world.CreateBody(Body(PhysicsBodyType::Static, {}), {&shape, 1});

    struct Case { float x, z; int triangle; float surfaceY; };
    const Case cases[] = {
        {0.2f, 0.8f, 0, 0.0f},                   // quad (0,0), half towards +z
        {0.8f, 0.2f, 1, 0.0f},                   // quad (0,0), other half
        {0.3f, 1.9f, 2, 0.0f},                   // quad (0,1)
        {1.7f, 1.2f, 7, 0.0f},                   // quad (1,1), second half
        {2.2f, 0.9f, pisteTriangles + 0, 1.0f},  // first border triangle
        {3.9f, 1.1f, pisteTriangles + 7, 1.0f},  // last border triangle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " z=" << c.z);
        PhysicsRaycastHit hit;
        ASSERT_TRUE(world.Raycast({c.x, 5.0f, c.z}, {0, -1, 0}, 10.0f, ~0u, hit));
        EXPECT_EQ(hit.triangleIndex, c.triangle);
        EXPECT_EQ(hit.userData, 77u);
        EXPECT_NEAR(hit.point.y, c.surfaceY, 1e-4f);
        EXPECT_NEAR(hit.distance, 5.0f - c.surfaceY, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    }
}

TEST(PhysicsRaycast, LayerMaskSelectsWhatIsHit) {
    constexpr int kGround = 8, kCar = 3, kWheel = 5, kOther = 12;
    PhysicsWorld world;
    const PhysicsShapeDef ground = Box({10, 0.5f, 10}, kGround, 1);
    world.CreateBody(Body(PhysicsBodyType::Static, {0, -0.5f, 0}), {&ground, 1});
    // A body whose two shapes sit on different layers: the top on kCar, the lower on kWheel.
    const PhysicsShapeDef car[] = {Box({1, 0.5f, 1}, kCar, 2, {0, 1.0f, 0}), Box({1, 0.25f, 1}, kWheel, 3, {0, 0, 0})};
    world.CreateBody(Body(PhysicsBodyType::Dynamic, {0, 2.0f, 0}), car);
    // A trigger on the ground's layer right above everything: rays never see triggers.
    const PhysicsShapeDef zone = Box({2, 0.5f, 2}, kGround, 4);
    world.CreateBody(Body(PhysicsBodyType::Static, {0, 5.0f, 0}, true), {&zone, 1});

    struct Case { std::uint32_t mask; bool hits; std::uint64_t userData; float y; };
    const Case cases[] = {
        {1u << kGround, true, 1, 0.0f},
        {1u << kCar, true, 2, 3.5f},
        {1u << kWheel, true, 3, 2.25f},
        {(1u << kGround) | (1u << kWheel), true, 3, 2.25f},
        {~0u, true, 2, 3.5f},
        {1u << kOther, false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask=" << c.mask);
        PhysicsRaycastHit hit;
        ASSERT_EQ(world.Raycast({0.3f, 10.0f, 0.2f}, {0, -1, 0}, 50.0f, c.mask, hit), c.hits);
        if (!c.hits) continue;
        EXPECT_EQ(hit.userData, c.userData);
        EXPECT_NEAR(hit.point.y, c.y, 1e-3f);
    }
}

TEST(PhysicsRaycast, MirroredMeshIsStillHitFromAboveWithUpwardNormal) {
    Grid grid;
    grid.AddQuads(4, 1.0f, 0.0f, 0.0f, 0.0f);  // x, z in [0, 4], facing up
    PhysicsWorld world;
    const PhysicsMeshId mesh = world.CreateMesh(grid.vertices, grid.indices);
    struct Case { glm::vec3 scale; glm::vec3 probe; float facing; };
    const Case cases[] = {
        {{-1, 1, 1}, {-1.5f, 0, 2.5f}, 1.0f},   // mirrors: the winding must be flipped
        {{1, 1, -1}, {1.5f, 0, -2.5f}, 1.0f},
        {{-2, 1, 3}, {-3.0f, 0, 10.0f}, 1.0f},
        {{-1, 1, -1}, {-1.5f, 0, -2.5f}, 1.0f}, // a half turn, no mirror
        {{1, -1, -1}, {1.5f, 0, -2.5f}, -1.0f}, // turned over: the faces look down
        {{1, -1, 1}, {1.5f, 0, 2.5f}, -1.0f},   // mirrored upside down: faces look down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale=" << c.scale.x << "," << c.scale.y << "," << c.scale.z);
        const PhysicsShapeDef shape = MeshShape(mesh, 0, 9, c.scale);
        const PhysicsBodyId body = world.CreateBody(Body(PhysicsBodyType::Static, {0, 1.0f, 0}), {&shape, 1});
        // Faces are one-sided for rays: only the side they face is hit, with their own normal.
        const glm::vec3 from = c.probe + glm::vec3(0, 1.0f + 5.0f * c.facing, 0);
        PhysicsRaycastHit hit;
        ASSERT_TRUE(world.Raycast(from, {0, -c.facing, 0}, 10.0f, ~0u, hit));
        EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
        EXPECT_NEAR(hit.normal.y, c.facing, 1e-5f);
        EXPECT_EQ(hit.userData, 9u);
        EXPECT_FALSE(world.Raycast(c.probe + glm::vec3(0, 1.0f - 5.0f * c.facing, 0), {0, c.facing, 0}, 10.0f, ~0u, hit));
        world.DestroyBody(body);
    }
}

// ---- contacts ----

TEST(PhysicsContacts, BodyCrossingATriggerEntersAndExitsOnce) {
    PhysicsWorld world;
    const PhysicsShapeDef zone = Box({1, 2, 1}, 0, 100);
    const PhysicsBodyId trigger = world.CreateBody(Body(PhysicsBodyType::Static, {0, 0, 0}, true), {&zone, 1});
    const PhysicsShapeDef carShape = Box({0.5f, 0.5f, 0.5f}, 0, 200);
    PhysicsBodyDef car = Body(PhysicsBodyType::Dynamic, {-5, 0, 0});
    car.useGravity = false;
    const PhysicsBodyId mover = world.CreateBody(car, {&carShape, 1});

    int enters = 0, exits = 0, enterStep = -1, exitStep = -1;
    for (int step = 0; step < 100; ++step) {
        world.SetLinearVelocity(mover, {10, 0, 0});
        world.Step(kDt);
        for (const PhysicsEvent& e : world.Events()) {
            ASSERT_NE(e.type, PhysicsEventType::CollisionEnter);
            EXPECT_EQ(e.bodyA, trigger);
            EXPECT_EQ(e.bodyB, mover);
            EXPECT_EQ(e.userDataA, 100u);
            EXPECT_EQ(e.userDataB, 200u);
            if (e.type == PhysicsEventType::TriggerEnter) { ++enters; enterStep = step; }
            if (e.type == PhysicsEventType::TriggerExit) { ++exits; exitStep = step; }
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    // Faces meet at x = -1.5 (after 0.35 s) and part at x = 1.5 (0.65 s); contacts show one step late.
    EXPECT_NEAR(enterStep, 17, 1);
    EXPECT_NEAR(exitStep, 33, 1);
}

TEST(PhysicsContacts, RestingBodyEntersOnceWithContactData) {
    PhysicsWorld world;
    const PhysicsShapeDef ground = Box({10, 0.5f, 10}, 0, 1);
    const PhysicsBodyId floor = world.CreateBody(Body(PhysicsBodyType::Static, {0, -0.5f, 0}), {&ground, 1});
    const PhysicsShapeDef crate = Box({0.5f, 0.5f, 0.5f}, 0, 2);
    const PhysicsBodyId box = world.CreateBody(Body(PhysicsBodyType::Dynamic, {0, 2.0f, 0}), {&crate, 1});

    std::vector<PhysicsEvent> enters;
    for (int step = 0; step < 300; ++step) {
        world.Step(kDt);
        for (const PhysicsEvent& e : world.Events()) enters.push_back(e);
    }
    ASSERT_EQ(enters.size(), 1u);  // three seconds at rest on the floor: still one enter
    const PhysicsEvent& e = enters[0];
    EXPECT_EQ(e.type, PhysicsEventType::CollisionEnter);
    ASSERT_GT(e.pointCount, 0);
    // Normal from B towards A, relative velocity of A minus B: the box was falling onto the floor.
    const bool boxIsA = e.bodyA == box;
    EXPECT_EQ(boxIsA ? e.bodyB : e.bodyA, floor);
    const float up = boxIsA ? 1.0f : -1.0f;
    EXPECT_NEAR(e.points[0].normal.y, up, 1e-3f);
    EXPECT_NEAR(e.points[0].point.y, 0.0f, 0.05f);
    EXPECT_LT(e.relativeVelocity.y * up, -5.0f);  // fell 1.5 m: about 5.4 m/s
    EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);
}

TEST(PhysicsContacts, ChildShapeOfACompoundIsReported) {
    PhysicsWorld world;
    const PhysicsShapeDef wall = Box({0.5f, 5, 5}, 0, 10);
    world.CreateBody(Body(PhysicsBodyType::Static, {5, 0, 0}), {&wall, 1});
    // A car body with three shapes; only the front bumper (+x) reaches the wall.
    const PhysicsShapeDef car[] = {Box({1, 0.5f, 1}, 0, 20), Box({0.2f, 0.2f, 0.2f}, 0, 21, {1.5f, 0, 0}),
                                   Box({0.2f, 0.2f, 0.2f}, 0, 22, {-1.5f, 0, 0})};
    PhysicsBodyDef def = Body(PhysicsBodyType::Dynamic, {0, 0, 0});
    def.useGravity = false;
    def.freezeRotation = glm::bvec3(true);
    const PhysicsBodyId body = world.CreateBody(def, car);
    std::vector<PhysicsEvent> events;
    for (int step = 0; step < 60; ++step) {
        world.SetLinearVelocity(body, {5, 0, 0});
        world.Step(kDt);
        for (const PhysicsEvent& e : world.Events()) events.push_back(e);
    }
    ASSERT_EQ(events.size(), 1u);
    const PhysicsEvent& e = events[0];
    EXPECT_EQ(e.bodyA == body ? e.userDataA : e.userDataB, 21u);
    EXPECT_EQ(e.bodyA == body ? e.userDataB : e.userDataA, 10u);
    EXPECT_NEAR(world.GetPosition(body).x, 5 - 0.5f - 1.7f, 0.05f);  // stopped by the wall
}

TEST(PhysicsContacts, BodyDestroyedDuringDispatchIsSkippedThenRemoved) {
    PhysicsWorld world;
    const PhysicsShapeDef zone = Box({3, 3, 3}, 0, 1);
    world.CreateBody(Body(PhysicsBodyType::Static, {}, true), {&zone, 1});
    const PhysicsShapeDef ground = Box({10, 0.5f, 10}, 0, 2);
    world.CreateBody(Body(PhysicsBodyType::Static, {0, -0.5f, 0}), {&ground, 1});
    // A box sitting in the trigger and on the ground: both contacts begin in the same step.
    const PhysicsShapeDef crate = Box({0.5f, 0.5f, 0.5f}, 0, 3);
    const PhysicsBodyId box = world.CreateBody(Body(PhysicsBodyType::Dynamic, {0, 0.49f, 0}), {&crate, 1});
    world.Step(kDt);
    ASSERT_EQ(world.Events().size(), 2u);

    int seen = 0;
    world.DispatchEvents([&](const PhysicsEvent& e) {
        ++seen;
        world.DestroyBody(box);
        EXPECT_FALSE(world.IsValid(box));  // the handle is dead at once
    });
    EXPECT_EQ(seen, 1);  // the second event names a destroyed body: not delivered
    EXPECT_EQ(world.BodyCount(), 2u);
    EXPECT_EQ(world.TouchingPairCount(), 0u);
    world.Step(kDt);
    EXPECT_TRUE(world.Events().empty());  // no exit for a destroyed body
    // The slot is reused under a new generation; the old handle stays dead.
    const PhysicsBodyId again = world.CreateBody(Body(PhysicsBodyType::Dynamic, {0, 0.49f, 0}), {&crate, 1});
    EXPECT_EQ(again.index, box.index);
    EXPECT_FALSE(world.IsValid(box));
    LogCapture log;
    world.SetLinearVelocity(box, {1, 0, 0});
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(world.GetLinearVelocity(again), glm::vec3(0.0f));
}

TEST(PhysicsContacts, OnlyPairsWithAMovingBodyAreReported) {
    PhysicsWorld world;
    const PhysicsShapeDef zone = Box({2, 2, 2}, 0, 1);
    const PhysicsShapeDef solid = Box({1, 1, 1}, 0, 2);
    world.CreateBody(Body(PhysicsBodyType::Static, {}, true), {&zone, 1});
    world.CreateBody(Body(PhysicsBodyType::Static, {}), {&solid, 1});     // static in a static trigger
    world.CreateBody(Body(PhysicsBodyType::Kinematic, {}), {&solid, 1});  // kinematic in a static solid
    world.Step(kDt);
    ASSERT_EQ(world.Events().size(), 1u);  // only the kinematic body inside the trigger
    EXPECT_EQ(world.Events()[0].type, PhysicsEventType::TriggerEnter);
    EXPECT_EQ(world.Events()[0].userDataB, 2u);
}

TEST(PhysicsContacts, LayerMatrixKeepsLayersApart) {
    PhysicsWorld world;
    world.SetLayerCollision(4, 6, false);
    const PhysicsShapeDef ground = Box({10, 0.5f, 10}, 6, 1);
    world.CreateBody(Body(PhysicsBodyType::Static, {0, -0.5f, 0}), {&ground, 1});
    const PhysicsShapeDef ghostly = Box({0.5f, 0.5f, 0.5f}, 4, 2);
    const PhysicsShapeDef solid = Box({0.5f, 0.5f, 0.5f}, 5, 3);
    const PhysicsBodyId a = world.CreateBody(Body(PhysicsBodyType::Dynamic, {-2, 1, 0}), {&ghostly, 1});
    const PhysicsBodyId b = world.CreateBody(Body(PhysicsBodyType::Dynamic, {2, 1, 0}), {&solid, 1});
    int enters = 0;
    for (int step = 0; step < 50; ++step) {
        world.Step(kDt);
        enters += CountEvents(world, PhysicsEventType::CollisionEnter);
    }
    EXPECT_LT(world.GetPosition(a).y, -1.0f);  // fell through the ground
    EXPECT_NEAR(world.GetPosition(b).y, 0.5f, 0.02f);
    EXPECT_EQ(enters, 1);
}

// ---- motion ----

TEST(PhysicsMotion, BodyMovesAsItsVelocityAndDragSay) {
    struct Case { glm::vec3 velocity; float drag; bool setEveryStep; };
    const Case cases[] = {
        {{3, 0, -4}, 0.0f, true},
        {{3, 0, -4}, 5.0f, true},   // drag acts within each step: v / (1 + drag * dt) per step
        {{10, 0, 0}, 2.2f, false},  // coasting: v_n = v0 / (1 + drag * dt)^n
        {{0, 0, 7}, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag=" << c.drag << " everyStep=" << c.setEveryStep);
        PhysicsWorld world;
        PhysicsBodyDef def = Body(PhysicsBodyType::Dynamic, {1, 2, 3});
        def.useGravity = false;
        def.drag = c.drag;
        def.freezeRotation = glm::bvec3(true);
        def.linearVelocity = c.velocity;
        const PhysicsShapeDef shape = Box({4, 2, 8});
        const PhysicsBodyId body = world.CreateBody(def, {&shape, 1});
        const float k = 1.0f / (1.0f + c.drag * kDt);
        glm::vec3 expected(1, 2, 3), v = c.velocity;
        for (int step = 0; step < 50; ++step) {
            if (c.setEveryStep) {
                world.SetLinearVelocity(body, c.velocity);
                v = c.velocity;
            }
            world.Step(kDt);
            v *= k;
            expected += v * kDt;
        }
        const glm::vec3 p = world.GetPosition(body);
        EXPECT_NEAR(p.x, expected.x, 1e-3f);
        EXPECT_NEAR(p.y, expected.y, 1e-3f);
        EXPECT_NEAR(p.z, expected.z, 1e-3f);
        EXPECT_NEAR(glm::length(world.GetLinearVelocity(body) - v), 0.0f, 1e-3f);
    }
}

TEST(PhysicsMotion, BoxSlidingOverASubdividedMeshDoesNotBump) {
    Grid grid;
    grid.AddQuads(60, 1.0f, -30.0f, -30.0f, 0.0f);
    PhysicsWorld world;
    const PhysicsMeshId mesh = world.CreateMesh(grid.vertices, grid.indices);
    const PhysicsShapeDef road = MeshShape(mesh);
    world.CreateBody(Body(PhysicsBodyType::Static, {}), {&road, 1});
    // A car-like body: box 2 x 1 x 4, rotations locked, pushed diagonally across the edges.
    PhysicsBodyDef def = Body(PhysicsBodyType::Dynamic, {-20, 0.5f, -20});
    def.freezeRotation = glm::bvec3(true);
    const PhysicsShapeDef shape = Box({1, 0.5f, 2});
    const PhysicsBodyId car = world.CreateBody(def, {&shape, 1});
    float maxVy = 0.0f, minY = 1e9f, maxY = -1e9f;
    int enters = 0;
    for (int step = 0; step < 150; ++step) {
        const glm::vec3 v = world.GetLinearVelocity(car);
        world.SetLinearVelocity(car, {12.0f, v.y, 9.0f});
        world.Step(kDt);
        enters += CountEvents(world, PhysicsEventType::CollisionEnter);
        if (step < 10) continue;  // settling on the road
        const glm::vec3 p = world.GetPosition(car);
        maxVy = std::max(maxVy, std::abs(world.GetLinearVelocity(car).y));
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_GT(world.GetPosition(car).x, 10.0f);  // it did cross many triangles
    EXPECT_LT(maxVy, 0.05f);
    EXPECT_LT(maxY - minY, 0.01f);
    // Sliding contact hovers around zero distance; it stays one contact all along.
    EXPECT_EQ(enters, 1);
}

// A box driven over curved meshes cut in unit quads follows its velocity: it neither catches on
// the internal edges (its path bends) nor hops off them (its contact breaks). Without the
// internal-edge data the box strayed 1.0 and 1.75 from its path and left the bowl five times.
TEST(PhysicsMotion, BoxDrivenOverCurvedMeshesKeepsItsPath) {
    struct Case {
        const char* name;
        float (*height)(float x);
        bool splitCorners;
        glm::vec3 start, velocity;
        bool staysInContact;  // a surface that never falls away faster than gravity pulls
    };
    const Case cases[] = {
        {"down and across a bowl, split corners", [](float x) { return 0.02f * x * x; }, true, {-20, 0, 0}, {10, 0, 2}, true},
        {"diagonally over waves", [](float x) { return 0.15f * std::sin(0.4f * x); }, false, {-25, 0, -8}, {15, 0, 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<glm::vec3> vertices;
        std::vector<std::uint32_t> indices;
        constexpr int kCells = 60;
        const auto at = [&](int i, int j) {
            const float x = -30.0f + i, z = -30.0f + j;
            if (!c.splitCorners) return static_cast<std::uint32_t>(i * (kCells + 1) + j);
            vertices.emplace_back(x, c.height(x), z);
            return static_cast<std::uint32_t>(vertices.size() - 1);
        };
        if (!c.splitCorners) {
            for (int i = 0; i <= kCells; ++i) {
                for (int j = 0; j <= kCells; ++j) vertices.emplace_back(-30.0f + i, c.height(-30.0f + i), -30.0f + j);
            }
        }
        for (int i = 0; i < kCells; ++i) {
            for (int j = 0; j < kCells; ++j) {
                const std::uint32_t a = at(i, j), b = at(i, j + 1), d = at(i + 1, j + 1), e = at(i + 1, j);
                indices.insert(indices.end(), {a, b, d, a, d, e});
            }
        }
        PhysicsWorld world;
        const PhysicsShapeDef road = MeshShape(world.CreateMesh(vertices, indices));
        world.CreateBody(Body(PhysicsBodyType::Static, {}), {&road, 1});
        PhysicsBodyDef def = Body(PhysicsBodyType::Dynamic, c.start + glm::vec3(0, c.height(c.start.x) + 0.51f, 0));
        def.freezeRotation = glm::bvec3(true);
        // Already moving along the surface (the height's slope by finite difference).
        def.linearVelocity = c.velocity + glm::vec3(0, (c.height(c.start.x + 0.01f) - c.height(c.start.x)) * 100.0f * c.velocity.x, 0);
        const PhysicsShapeDef shape = Box({1, 0.5f, 2});
        const PhysicsBodyId car = world.CreateBody(def, {&shape, 1});
        int enters = 0;
        constexpr int kSteps = 150;
        for (int step = 0; step < kSteps; ++step) {
            const glm::vec3 v = world.GetLinearVelocity(car);
            world.SetLinearVelocity(car, {c.velocity.x, v.y, c.velocity.z});
            world.Step(kDt);
            enters += CountEvents(world, PhysicsEventType::CollisionEnter);
        }
        const glm::vec3 p = world.GetPosition(car);
        const glm::vec3 expected = c.start + c.velocity * (kSteps * kDt);
        EXPECT_LT(glm::length(glm::vec2(p.x - expected.x, p.z - expected.z)), 0.5f);
        if (c.staysInContact) {
            EXPECT_EQ(enters, 1);
        }
    }
}

// A ray with a hint asks the hinted mesh body alone, from the triangle it hit last: it finds the
// closest triangle even when the hint is a farther one (a bridge over the road), and misses off
// the mesh; a second body on the same layer makes it unusable (the world's ray is asked then).
TEST(PhysicsRaycast, HintedMeshRayFindsWhatTheWorldsRayFinds) {
    Grid grid;
    grid.AddQuads(8, 2.0f, 0.0f, 0.0f, 0.0f);   // the road: triangles 0..127
    grid.AddQuads(2, 2.0f, 4.0f, 4.0f, 3.0f);   // a bridge over part of it: 128..135
    PhysicsWorld world;
    const PhysicsMeshId mesh = world.CreateMesh(grid.vertices, grid.indices);
    const PhysicsShapeDef road = MeshShape(mesh, 8, 1);
    const PhysicsBodyId body = world.CreateBody(Body(PhysicsBodyType::Static, {1, 0, 2}), {&road, 1});
    ASSERT_TRUE(world.OnlySolidBodyOn(body, 1u << 8));
    EXPECT_FALSE(world.OnlySolidBodyOn(body, 1u << 9));  // not on that layer at all

    struct Case { glm::vec3 origin; int hint; };
    const Case cases[] = {
        {{2.3f, 5, 3.1f}, -1}, {{2.3f, 5, 3.1f}, 7}, {{6.5f, 5, 7.3f}, 0},  // under the bridge's side
        {{6.5f, 5, 7.3f}, 135}, {{7.1f, 5, 8.5f}, 40}, {{16.2f, 5, 3.0f}, 3}, {{30, 5, 30}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin=" << c.origin.x << "," << c.origin.z << " hint=" << c.hint);
        PhysicsRaycastHit expected, got;
        const bool hits = world.Raycast(c.origin, {0, -1, 0}, 20.0f, 1u << 8, expected);
        ASSERT_EQ(world.RaycastMesh(body, c.origin, {0, -1, 0}, 20.0f, c.hint, got), hits);
        if (!hits) continue;
        EXPECT_EQ(got.triangleIndex, expected.triangleIndex);
        EXPECT_EQ(got.point, expected.point);
        EXPECT_EQ(got.normal, expected.normal);
        EXPECT_EQ(got.distance, expected.distance);
        EXPECT_EQ(got.userData, 1u);
    }
    const PhysicsShapeDef other = Box({1, 1, 1}, 8, 2);
    const PhysicsBodyId box = world.CreateBody(Body(PhysicsBodyType::Static, {40, 0, 40}), {&other, 1});
    EXPECT_FALSE(world.OnlySolidBodyOn(body, 1u << 8));
    world.DestroyBody(box);
    EXPECT_TRUE(world.OnlySolidBodyOn(body, 1u << 8));
    const PhysicsShapeDef zone = Box({1, 1, 1}, 8, 3);
    world.CreateBody(Body(PhysicsBodyType::Static, {3, 1, 3}, true), {&zone, 1});
    EXPECT_TRUE(world.OnlySolidBodyOn(body, 1u << 8));  // rays never see triggers
}

// A ray that keeps a cache of the triangles around it (a car driving along, looking down every
// step) finds exactly what the world's ray finds: along a path that passes under a bridge, over
// a crowded patch of tiny triangles that does not fit the cache, and off the mesh; nearby rays
// reuse the list (its box stays), a far one fills it again; a cache of another mesh is not used.
TEST(PhysicsRaycast, CachedMeshRayFindsWhatTheWorldsRayFinds) {
    Grid grid;
    grid.AddQuads(8, 2.0f, 0.0f, 0.0f, 0.0f);     // the road
    grid.AddQuads(2, 2.0f, 4.0f, 4.0f, 3.0f);     // a bridge over part of it
    grid.AddQuads(12, 0.05f, 12.0f, 12.0f, 0.5f);  // a patch of 288 tiny triangles, raised
    PhysicsWorld world;
    const PhysicsMeshId mesh = world.CreateMesh(grid.vertices, grid.indices);
    const PhysicsShapeDef road = MeshShape(mesh, 8, 1);
    const PhysicsBodyId body = world.CreateBody(Body(PhysicsBodyType::Static, {1, 0, 2}), {&road, 1});
    Grid small;
    small.AddQuads(4, 2.0f, 0.0f, 0.0f, 0.0f);
    const PhysicsShapeDef other = MeshShape(world.CreateMesh(small.vertices, small.indices), 9, 2);
    const PhysicsBodyId otherBody = world.CreateBody(Body(PhysicsBodyType::Static, {1, 0, 2}), {&other, 1});

    PhysicsRayCache cache;
    int hint = -1;
    int hits = 0;
    std::uint16_t boxMin[3] = {}, boxMax[3] = {};
    for (int step = 0; step <= 200; ++step) {
        const float s = static_cast<float>(step) * 0.1f;  // along the diagonal, 0.14 per step
        const glm::vec3 origin(1.33f + s, 3.5f, 2.21f + s);
        SCOPED_TRACE(testing::Message() << "step " << step);
        PhysicsRaycastHit expected, got, plain;
        const bool hit = world.Raycast(origin, {0, -1, 0}, 4.0f, 1u << 8, expected);
        ASSERT_EQ(world.RaycastMesh(body, origin, {0, -1, 0}, 4.0f, hint, got, &cache), hit);
        ASSERT_EQ(world.RaycastMesh(body, origin, {0, -1, 0}, 4.0f, hint, plain), hit);
        if (step == 1) {
            std::copy(cache.boxMin, cache.boxMin + 3, boxMin);
            std::copy(cache.boxMax, cache.boxMax + 3, boxMax);
        }
        if (step == 2) {
            // The next ray lies in the box of the first: the same list, not filled again.
            EXPECT_NE(cache.mesh, 0u);
            EXPECT_TRUE(std::equal(boxMin, boxMin + 3, cache.boxMin) && std::equal(boxMax, boxMax + 3, cache.boxMax));
        }
        if (!hit) continue;
        ++hits;
        for (const PhysicsRaycastHit* h : {&got, &plain}) {
            EXPECT_EQ(h->triangleIndex, expected.triangleIndex);
            EXPECT_EQ(h->point, expected.point);
            EXPECT_EQ(h->normal, expected.normal);
            EXPECT_EQ(h->distance, expected.distance);
        }
        hint = got.triangleIndex;
    }
    EXPECT_GT(hits, 150);
    // Far away on the same mesh: filled again around the new ray.
    PhysicsRaycastHit got;
    ASSERT_TRUE(world.RaycastMesh(body, {2, 3.5f, 3}, {0, -1, 0}, 4.0f, -1, got, &cache));
    EXPECT_FALSE(std::equal(boxMin, boxMin + 3, cache.boxMin) && std::equal(boxMax, boxMax + 3, cache.boxMax));
    // The cache names the road's mesh; the other mesh walks its own tree and refills it.
    const std::uint64_t roadMesh = cache.mesh;
    PhysicsRaycastHit expected;
    ASSERT_TRUE(world.Raycast({5.3f, 3.5f, 5.5f}, {0, -1, 0}, 4.0f, 1u << 9, expected));
    ASSERT_TRUE(world.RaycastMesh(otherBody, {5.3f, 3.5f, 5.5f}, {0, -1, 0}, 4.0f, -1, got, &cache));
    EXPECT_EQ(got.triangleIndex, expected.triangleIndex);
    EXPECT_EQ(got.userData, 2u);
    EXPECT_NE(cache.mesh, roadMesh);
}

// A body whose one box sits off its origin (a car's box raised above the car): where its motion
// allows, Bullet carries it without a compound; the body reads and writes the same pose, its
// box is where it was, rays and contacts find it there, and a change of locks rebuilds it.
TEST(PhysicsMotion, SingleOffsetShapeKeepsItsPoseAndPlacement) {
    PhysicsWorld world;
    const PhysicsShapeDef ground = Box({20, 0.5f, 20}, 0, 1);
    world.CreateBody(Body(PhysicsBodyType::Static, {0, -0.5f, 0}), {&ground, 1});
    const PhysicsShapeDef raised = Box({1, 0.5f, 2}, 0, 2, {0, 1.5f, 0.5f});
    PhysicsBodyDef def = Body(PhysicsBodyType::Dynamic, {0, 3, 0});
    def.freezeRotation = glm::bvec3(true);
    const PhysicsBodyId car = world.CreateBody(def, {&raised, 1});
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    world.SetPose(car, {2, 3, 1}, turned);
    EXPECT_NEAR(glm::distance(world.GetPosition(car), glm::vec3(2, 3, 1)), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(world.GetRotation(car), turned)), 1.0f, 1e-6f);
    // Turned a quarter about y, the box's +z offset now points along +x.
    glm::vec3 lo, hi;
    ASSERT_TRUE(world.GetShapeBounds(car, 0, lo, hi));
    EXPECT_NEAR(0.5f * (lo + hi).x, 2.5f, 1e-4f);
    EXPECT_NEAR(0.5f * (lo + hi).y, 4.5f, 1e-4f);
    PhysicsRaycastHit hit;
    ASSERT_TRUE(world.Raycast({2.5f, 10, 1}, {0, -1, 0}, 20, ~0u, hit));
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-4f);
    EXPECT_EQ(hit.userData, 2u);
    // Falls onto the ground and rests with its box on it: the origin 1 below the box's bottom.
    world.SetLinearVelocity(car, {0, 0, 0});
    EXPECT_EQ(world.GetLinearVelocity(car), glm::vec3(0.0f));
    for (int step = 0; step < 200; ++step) world.Step(kDt);
    EXPECT_NEAR(world.GetPosition(car).y, -1.0f, 0.03f);
    // Free to turn: a compound again (the centre of mass back at the origin), same pose and box.
    const glm::vec3 before = world.GetPosition(car);
    world.SetFreezeRotation(car, glm::bvec3(false));
    EXPECT_NEAR(glm::distance(world.GetPosition(car), before), 0.0f, 1e-5f);
    ASSERT_TRUE(world.GetShapeBounds(car, 0, lo, hi));
    EXPECT_NEAR(0.5f * (lo + hi).y, before.y + 1.5f, 1e-3f);
    world.SetBodyType(car, PhysicsBodyType::Kinematic);
    EXPECT_NEAR(glm::distance(world.GetPosition(car), before), 0.0f, 1e-5f);
    ASSERT_TRUE(world.GetShapeBounds(car, 0, lo, hi));
    EXPECT_NEAR(0.5f * (lo + hi).y, before.y + 1.5f, 1e-3f);
}

// The same shapes given again on another layer (a stopped car parked on a layer of its own):
// rays, layer counts and the collision matrix follow the new layer.
TEST(PhysicsMotion, ShapesMovedToAnotherLayerFilterByIt) {
    PhysicsWorld world;
    world.SetLayerCollision(5, 0, false);
    const PhysicsShapeDef ground = Box({10, 0.5f, 10}, 0, 1);
    world.CreateBody(Body(PhysicsBodyType::Static, {0, -0.5f, 0}), {&ground, 1});
    PhysicsShapeDef crate = Box({0.5f, 0.5f, 0.5f}, 3, 2, {0, 0.5f, 0});
    PhysicsBodyDef def = Body(PhysicsBodyType::Dynamic, {0, 1, 0});
    def.freezeRotation = glm::bvec3(true);
    const PhysicsBodyId box = world.CreateBody(def, {&crate, 1});
    PhysicsRaycastHit hit;
    EXPECT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, 1u << 3, hit));
    EXPECT_TRUE(world.OnlySolidBodyOn(box, 1u << 3));
    crate.layer = 5;
    world.SetShapes(box, {&crate, 1});
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, 1u << 3, hit));
    ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, 1u << 5, hit));
    EXPECT_EQ(hit.userData, 2u);
    EXPECT_FALSE(world.OnlySolidBodyOn(box, 1u << 3));
    EXPECT_TRUE(world.OnlySolidBodyOn(box, 1u << 5));
    for (int step = 0; step < 50; ++step) world.Step(kDt);
    EXPECT_LT(world.GetPosition(box).y, -1.0f);  // layer 5 does not meet the ground: it fell through
}

TEST(PhysicsContacts, ABodyStillInsideATriggerMeetsItWhenItsLayerChangesToOneTheTriggerSees) {
    PhysicsWorld world;
    world.SetLayerCollision(5, 0, false);
    const PhysicsShapeDef zone = Box({2, 2, 2}, 0, 100);
    world.CreateBody(Body(PhysicsBodyType::Static, {0, 0, 0}, true), {&zone, 1});
    PhysicsShapeDef crate = Box({0.5f, 0.5f, 0.5f}, 5, 200);
    PhysicsBodyDef def = Body(PhysicsBodyType::Dynamic, {0, 0, 0});
    def.useGravity = false;
    const PhysicsBodyId box = world.CreateBody(def, {&crate, 1});
    // Neither moves: only the layer changes make and break the pair.
    const struct {
        int layer;
        PhysicsEventType expected;
        int count;
    } cases[] = {{5, PhysicsEventType::TriggerEnter, 0},
                 {0, PhysicsEventType::TriggerEnter, 1},
                 {0, PhysicsEventType::TriggerExit, 0},
                 {5, PhysicsEventType::TriggerExit, 1},
                 {0, PhysicsEventType::TriggerEnter, 1}};
    for (const auto& c : cases) {
        crate.layer = c.layer;
        world.SetShapes(box, {&crate, 1});
        int seen = 0;
        for (int step = 0; step < 3; ++step) {
            world.Step(kDt);
            seen += CountEvents(world, c.expected);
        }
        EXPECT_EQ(seen, c.count) << "layer " << c.layer;
        EXPECT_EQ(world.GetPosition(box), glm::vec3(0.f));
    }
}

TEST(PhysicsMesh, MoreTrianglesThanBulletCanNumberAreRefused) {
    // 2^21 + 1 triangles, all on one vertex: Bullet keeps a triangle index in 21 bits.
    const std::vector<glm::vec3> vertices(1, glm::vec3(0));
    const std::vector<std::uint32_t> indices(3 * ((1u << 21) + 1), 0u);
    PhysicsWorld world;
    LogCapture log;
    EXPECT_FALSE(world.CreateMesh(vertices, indices).IsSet());
    EXPECT_TRUE(log.Contains("at most 2097152 triangles"));
    EXPECT_TRUE(world.CreateMesh(vertices, std::span<const std::uint32_t>(indices.data(), 3u << 21)).IsSet());
}

}  // namespace
}  // namespace lapline
