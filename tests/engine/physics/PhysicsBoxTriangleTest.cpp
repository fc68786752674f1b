#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsBoxTriangleAlgorithm.h"
#include "engine/physics/PhysicsWorld.h"

namespace lapline {
namespace {

using Algo = PhysicsBoxTriangleAlgorithm;

// Bullet's own GJK/EPA distance between a box and a triangle: the reference. The box's margin
// is made tiny: Bullet rounds a box's edges by its margin, and the algorithm's box is sharp.
btScalar ReferenceDistance(const btVector3& h, const btTransform& boxPose, const btVector3 tri[3]) {
    btBoxShape box(h);
    box.setMargin(1e-3f);
    btTriangleShape triangle(tri[0], tri[1], tri[2]);
    triangle.setMargin(0.0f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&box, &triangle, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = boxPose;
    input.m_transformB.setIdentity();
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    return result.m_hasResult ? result.m_distance : BT_LARGE_FLOAT;
}

TEST(PhysicsBoxTriangle, PenetrationMatchesGjkAndTheNormalSeparates) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    int penetrating = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        const btVector3 h(0.3f + 2.0f * std::abs(u(rng)), 0.3f + 2.0f * std::abs(u(rng)), 0.3f + 2.0f * std::abs(u(rng)));
        btQuaternion q(u(rng), u(rng), u(rng), u(rng) + 1.5f);
        q.normalize();
        const btTransform pose(q, btVector3(u(rng), u(rng), u(rng)));
        btVector3 tri[3];
        for (auto& v : tri) v = btVector3(3 * u(rng), 3 * u(rng), 3 * u(rng));
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        const btScalar reference = ReferenceDistance(h, pose, tri);
        Algo::Contact contacts[Algo::kMaxContacts];
        const int n = Algo::Collide(h, pose, tri, 0.05f, contacts);
        if (reference < -0.01f) {
            ASSERT_GT(n, 0) << "reference depth " << reference;
            ++penetrating;
            // Separating axes give the exact penetration depth of two convex polyhedra.
            EXPECT_NEAR(contacts[0].distance, reference, 2e-3f + 2e-3f * std::abs(reference));
            // Moving the box out along the normal by the depth leaves them just touching.
            const btTransform moved(q, pose.getOrigin() - contacts[0].normal * contacts[0].distance);
            EXPECT_NEAR(ReferenceDistance(h, moved, tri), 0.0f, 5e-3f);
            // The reported point lies on the triangle's plane.
            const btVector3 normal = (tri[1] - tri[0]).cross(tri[2] - tri[0]).normalized();
            EXPECT_NEAR(normal.dot(contacts[0].pointOnTriangle - tri[0]), 0.0f, 1e-3f);
        } else if (reference > 0.06f) {
            EXPECT_EQ(n, 0) << "reference distance " << reference;  // beyond the threshold
        }
    }
    EXPECT_GT(penetrating, 300);  // the sampling does exercise deep cases
}

TEST(PhysicsBoxTriangle, FlatBoxOnTriangleGivesItsFootprint) {
    // A 2 x 2 box 0.01 into a large triangle: its four bottom corners, normal up.
    const btVector3 tri[3] = {{-10, 0, -10}, {0, 0, 10}, {10, 0, -10}};
    const btTransform pose(btQuaternion::getIdentity(), btVector3(0, 0.99f, 0));
    Algo::Contact contacts[Algo::kMaxContacts];
    ASSERT_EQ(Algo::Collide(btVector3(1, 1, 1), pose, tri, 0.05f, contacts), 4);
    for (const auto& c : contacts) {
        EXPECT_NEAR(c.normal.y(), 1.0f, 1e-6f);
        EXPECT_NEAR(c.distance, -0.01f, 1e-5f);
        EXPECT_NEAR(std::abs(c.pointOnTriangle.x()), 1.0f, 1e-5f);
        EXPECT_NEAR(std::abs(c.pointOnTriangle.z()), 1.0f, 1e-5f);
    }
}

// Bodies on meshes through the whole world (the algorithm is what Bullet runs for box vs mesh).
TEST(PhysicsBoxTriangle, BoxesSettleOnAMeshAndMeshWallsStopThem) {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (int i = -10; i < 10; ++i) {
        for (int j = -10; j < 10; ++j) quad({i, 0, j}, {i, 0, j + 1}, {i + 1, 0, j + 1}, {i + 1, 0, j});
    }
    quad({8, 0, -10}, {8, 3, -10}, {8, 3, 10}, {8, 0, 10});  // a wall facing -x at x = 8
    PhysicsWorld world;
    const PhysicsMeshId mesh = world.CreateMesh(vertices, indices);
    PhysicsShapeDef road;
    road.type = PhysicsShapeType::Mesh;
    road.mesh = mesh;
    world.CreateBody(PhysicsBodyDef{}, {&road, 1});

    // A crate dropped tilted comes to rest flat; a locked one driven into the wall stops there.
    PhysicsShapeDef crateShape;
    crateShape.halfExtents = glm::vec3(0.5f);
    PhysicsBodyDef crate;
    crate.type = PhysicsBodyType::Dynamic;
    crate.position = {-4, 2, 0};
    crate.rotation = glm::angleAxis(0.5f, glm::normalize(glm::vec3(1, 0.3f, 0.7f)));
    const PhysicsBodyId tumbling = world.CreateBody(crate, {&crateShape, 1});
    PhysicsShapeDef carShape;
    carShape.halfExtents = glm::vec3(1, 0.5f, 2);
    PhysicsBodyDef car;
    car.type = PhysicsBodyType::Dynamic;
    car.position = {0, 0.5f, 3};
    car.freezeRotation = glm::bvec3(true);
    const PhysicsBodyId driven = world.CreateBody(car, {&carShape, 1});
    for (int step = 0; step < 300; ++step) {
        const glm::vec3 v = world.GetLinearVelocity(driven);
        world.SetLinearVelocity(driven, {10, v.y, 0});
        world.Step(0.02f);
    }
    const glm::vec3 up = world.GetRotation(tumbling) * glm::vec3(0, 1, 0);
    const glm::vec3 side = world.GetRotation(tumbling) * glm::vec3(1, 0, 0);
    const float flat = std::max({std::abs(up.y), std::abs(side.y), std::abs(glm::cross(up, side).y)});
    EXPECT_NEAR(flat, 1.0f, 1e-3f);  // one face of the crate lies on the floor
    EXPECT_NEAR(world.GetPosition(tumbling).y, 0.5f, 0.01f);
    EXPECT_LT(glm::length(world.GetLinearVelocity(tumbling)), 0.01f);
    EXPECT_NEAR(world.GetPosition(driven).x, 7.0f, 0.05f);
    EXPECT_NEAR(world.GetPosition(driven).y, 0.5f, 0.01f);
}

}  // namespace
}  // namespace lapline
