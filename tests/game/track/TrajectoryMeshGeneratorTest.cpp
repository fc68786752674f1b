#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/track/Bezier.h"
#include "game/track/TrackTestWorld.h"
#include "game/track/TrajectoryMeshGenerator.h"

namespace lapline {
namespace {

using tracktest::Point;
using tracktest::TrackTestWorld;

constexpr int S = 4, B = 2, P = 3, W = 2 * B + P + 1;
constexpr float kBorderWidth = 6.f, kHeight = 2.f;

class TrajectoryMeshGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        GroundDef& g = world.def->groundDef;
        g.subdivisionsCount = S;
        g.borderSubdivisions = B;
        g.pisteSubdivisions = P;
        g.borderWidth = kBorderWidth;
        g.borderMaxHeight = kHeight;
        g.borderCurveLeft = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
        g.borderCurveRight = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
        world.section->pisteWidth = 30.f;
        world.trajectory->points = tracktest::CircleLoop(100.f);
        GameObject* go = world.sectionObject;
        filter = go->AddComponent<MeshFilter>();
        collider = go->AddComponent<MeshCollider>();
        generator = go->AddComponent<TrajectoryMeshGenerator>();
        generator->trajectory = world.trajectory;
        generator->meshFilter = filter;
        generator->collider = collider;
    }
    // The whole road, as the collider has it (the drawn mesh leaves out what is drawn twice).
    const Mesh& mesh() const { return *collider->sharedMesh; }
    glm::vec3 Vertex(int row, int k) const { return mesh().vertices()[row * W + k]; }
    glm::vec2 Uv(int row, int k) const { return mesh().uv()[row * W + k]; }
    // The centre of a row: halfway between its piste edges.
    glm::vec3 Centre(int row) const { return (Vertex(row, B) + Vertex(row, B + P)) * 0.5f; }

    TrackTestWorld world;
    MeshFilter* filter = nullptr;
    MeshCollider* collider = nullptr;
    TrajectoryMeshGenerator* generator = nullptr;
};

TEST_F(TrajectoryMeshGeneratorTest, CountsForNPointsLeaveNMinusOneRowsUnused) {
    const auto loop = tracktest::CircleLoop(100.f);
    for (int n : {2, 3, 5}) {
        SCOPED_TRACE(n);
        world.trajectory->points.assign(loop.begin(), loop.begin() + n);
        generator->Regenerate();
        ASSERT_TRUE(filter->sharedMesh);
        const Mesh& m = mesh();
        ASSERT_EQ(m.vertexCount(), n * W * (S + 1));
        ASSERT_EQ(m.uv().size(), static_cast<std::size_t>(m.vertexCount()));
        ASSERT_EQ(m.subMeshCount(), 2);
        EXPECT_EQ(m.GetTriangles(0).size(), static_cast<std::size_t>(n * P * S * 6));
        EXPECT_EQ(m.GetTriangles(1).size(), static_cast<std::size_t>(n * B * S * 12));
        EXPECT_EQ(generator->pisteTrianglesCount, 2 * n * P * S);

        // N × S + 1 generated rows, every one used by a triangle; the rows after them by none.
        const int generated = (n * S + 1) * W;
        std::vector<bool> used(m.vertexCount(), false);
        for (int sub = 0; sub < 2; ++sub)
            for (std::uint32_t i : m.GetTriangles(sub)) used[i] = true;
        EXPECT_EQ(std::count(used.begin(), used.begin() + generated, true), generated);
        EXPECT_EQ(std::count(used.begin() + generated, used.end(), true), 0);
        for (int i = generated; i < m.vertexCount(); ++i) {
            EXPECT_EQ(m.vertices()[i], glm::vec3(0.f));
            EXPECT_EQ(m.uv()[i], glm::vec2(0.f));
        }
        ASSERT_TRUE(filter->sharedMesh);
        EXPECT_EQ(filter->sharedMesh->vertices(), m.vertices()) << "the road is drawn where the cars drive";
    }
}

// The closing pass runs over the first curve again: the drawn mesh leaves out the first pass's
// triangles that it repeats exactly (same corners, drawn later, so the picture is the same), and
// keeps every other triangle in its order, with the collider's vertices, normals and uvs.
TEST_F(TrajectoryMeshGeneratorTest, TheDrawnRoadLeavesOutTrianglesTheClosingPassRepeats) {
    generator->Regenerate();
    const Mesh& all = mesh();
    ASSERT_TRUE(filter->sharedMesh);
    const Mesh& drawn = *filter->sharedMesh;
    ASSERT_NE(&drawn, &all);
    EXPECT_EQ(drawn.vertices(), all.vertices());
    EXPECT_EQ(drawn.normals(), all.normals());
    EXPECT_EQ(drawn.uv(), all.uv());
    ASSERT_EQ(drawn.subMeshCount(), 2);
    const int n = static_cast<int>(world.trajectory->points.size());
    for (int sub = 0; sub < 2; ++sub) {
        SCOPED_TRACE(sub);
        const auto& every = all.GetTriangles(sub);
        const auto& kept = drawn.GetTriangles(sub);
        const std::size_t strip = sub == 0 ? P * 6 : B * 12;
        const std::size_t later = strip * static_cast<std::size_t>((n - 1) * S);
        std::size_t k = 0, left = 0;
        for (std::size_t i = 0; i < every.size(); i += 3) {
            if (k < kept.size() && std::equal(&every[i], &every[i] + 3, &kept[k])) {
                k += 3;
                continue;
            }
            left += 3;
            ASSERT_LT(i, strip * S) << "only the first curve's strips are left out";
            ASSERT_LT(i + later, every.size());
            for (std::size_t c = i; c < i + 3; ++c)
                EXPECT_EQ(all.vertices()[every[c]], all.vertices()[every[c + later]]) << c;
        }
        EXPECT_EQ(k, kept.size()) << "the drawn triangles are the collider's, in order";
        // At least the strips between rows 1 and S of the first curve (row 0 lies across x).
        EXPECT_GE(left, strip * (S - 1));
    }
}

TEST_F(TrajectoryMeshGeneratorTest, RowsRunFromTheLeftOuterEdgeToTheRightWithTheirUAndV) {
    generator->Regenerate();
    const float expectedU[W] = {-1.f, -0.5f, 0.f, 1.f / 3.f, 2.f / 3.f, 1.f, 0.5f, 0.f};
    for (int row : {0, 1, 7, 20}) {
        SCOPED_TRACE(row);
        for (int k = 0; k < W; ++k) EXPECT_NEAR(Uv(row, k).x, expectedU[k], 1e-5f) << k;
        for (int k = 1; k < W; ++k) EXPECT_EQ(Uv(row, k).y, Uv(row, 0).y);
    }
    // v: the first centre's distance from the generator's origin, then the chords between centres.
    EXPECT_NEAR(Uv(0, 0).y, 100.f, 1e-3f);
    for (int row = 1; row <= 5 * S; ++row)
        EXPECT_NEAR(Uv(row, 0).y - Uv(row - 1, 0).y, glm::distance(Centre(row), Centre(row - 1)), 1e-3f) << row;

    // The first row lies across the x axis though the road heads along +z; the next ones across
    // the chord from the previous centre, left being (−n.z, 0, n.x).
    EXPECT_TRUE(Centre(0) == glm::vec3(100, 0, 0));
    EXPECT_NEAR(Vertex(0, 0).x, 100.f - 15.f - kBorderWidth, 1e-4f);
    EXPECT_NEAR(Vertex(0, W - 1).x, 100.f + 15.f + kBorderWidth, 1e-4f);
    for (int k = 0; k < W; ++k) EXPECT_NEAR(Vertex(0, k).z, 0.f, 1e-5f);
    const glm::vec3 n = glm::normalize(Centre(3) - Centre(2));
    const glm::vec3 left = glm::normalize(glm::vec3(-n.z, 0.f, n.x));
    EXPECT_NEAR(glm::dot(Vertex(3, 0) - Centre(3), left), 15.f + kBorderWidth, 1e-3f);
    EXPECT_NEAR(glm::dot(Vertex(3, B) - Centre(3), left), 15.f, 1e-3f);
    EXPECT_NEAR(glm::dot(Vertex(3, B + P) - Centre(3), left), -15.f, 1e-3f);
    EXPECT_NEAR(glm::dot(Vertex(3, W - 1) - Centre(3), left), -15.f - kBorderWidth, 1e-3f);
}

TEST_F(TrajectoryMeshGeneratorTest, PisteFacesUpAndFollowsTheCentreWhileBordersRiseToTheirHeight) {
    world.trajectory->points[1].addHeight = 4.f;
    generator->Regenerate();
    const Mesh& m = mesh();
    for (std::uint32_t i : m.GetTriangles(0)) EXPECT_GT(m.normals()[i].y, 0.9f) << "the road's top is its front";
    for (int row : {0, S / 2, S, 4 * S + 1}) {
        SCOPED_TRACE(row);
        for (int k = B; k <= B + P; ++k) EXPECT_NEAR(Vertex(row, k).y, 0.f, 1e-5f);
    }
    // Linear profiles: the outer edges at h, halfway across each border h/2; h grows by addHeight
    // interpolated along the curve (point 0: 0, point 1: 4), and the closing pass adds none.
    struct Case { int row; float h; };
    for (const Case& c : {Case{0, kHeight}, Case{S / 2, kHeight + 2.f}, Case{S, kHeight + 4.f},
                          Case{4 * S + 2, kHeight}}) {
        SCOPED_TRACE(c.row);
        EXPECT_NEAR(Vertex(c.row, 0).y, c.h, 1e-4f);
        EXPECT_NEAR(Vertex(c.row, 1).y, c.h * 0.5f, 1e-4f);
        EXPECT_NEAR(Vertex(c.row, W - 2).y, c.h * 0.5f, 1e-4f);
        EXPECT_NEAR(Vertex(c.row, W - 1).y, c.h, 1e-4f);
    }
}

TEST_F(TrajectoryMeshGeneratorTest, HeightCurvesOutsideZeroToOneAreClamped) {
    world.def->groundDef.borderCurveLeft = AnimationCurve::Linear(0.f, -1.f, 1.f, 2.f);
    world.def->groundDef.borderCurveRight = AnimationCurve::Linear(0.f, -1.f, 1.f, 2.f);
    generator->Regenerate();
    for (int row = 0; row <= 5 * S; ++row) {
        EXPECT_NEAR(Vertex(row, 0).y, kHeight, 1e-4f);       // curve −1 → 0: full height
        EXPECT_NEAR(Vertex(row, 1).y, kHeight * 0.5f, 1e-4f);
        EXPECT_NEAR(Vertex(row, W - 1).y, kHeight, 1e-4f);   // curve 2 → 1: full height
        for (int k = 0; k < W; ++k) {
            EXPECT_GE(Vertex(row, k).y, -1e-5f);
            EXPECT_LE(Vertex(row, k).y, kHeight + 1e-4f);
        }
    }
}

TEST_F(TrajectoryMeshGeneratorTest, TwoPointsCoverTheirCurveTwice) {
    world.trajectory->points.resize(2);
    generator->Regenerate();
    const auto curve = *world.trajectory->GetCurveIndex(0);
    EXPECT_TRUE(glm::distance(Centre(S), curve.end) < 1e-3f);
    // The strip after point 1 goes back to the row at 1/S of the same curve.
    const glm::vec3 again = Bezier::CalculateCubicBezierPoint(1.f / S, curve);
    EXPECT_LT(glm::distance(Centre(S + 1), again), 1e-3f);
    EXPECT_LT(glm::distance(Centre(2 * S), curve.end), 1e-3f);
}

TEST_F(TrajectoryMeshGeneratorTest, CentresAtOnePlaceCollapseTheirRows) {
    auto& pts = world.trajectory->points;
    pts = {Point({0, 0, 0}, {0, 0, 0}, {0, 0, 0}), Point({0, 0, 0}, {0, 0, 0}, {0, 0, 0}),
           Point({0, 0, 50}, {0, 0, 40}, {0, 0, 60})};
    generator->Regenerate();
    for (int k = 0; k < W; ++k) {
        EXPECT_EQ(Vertex(1, k).x, 0.f);
        EXPECT_EQ(Vertex(1, k).z, 0.f);
    }
    EXPECT_NE(Vertex(0, 0).x, 0.f) << "the first row is laid across x whatever the road";
}

TEST_F(TrajectoryMeshGeneratorTest, IsOnPisteSplitsAtThePisteTriangleCount) {
    generator->Regenerate();
    const int count = generator->pisteTrianglesCount;
    ASSERT_GT(count, 0);
    EXPECT_TRUE(generator->IsOnPiste(0));
    EXPECT_TRUE(generator->IsOnPiste(count - 1));
    EXPECT_FALSE(generator->IsOnPiste(count));
    EXPECT_FALSE(generator->IsOnPiste(-1)) << "not a triangle";
    EXPECT_EQ(mesh().TriangleCount(), count + 4 * 5 * B * S);
}

// Ray casts straight down onto the generated collider: the middle of the road is piste, its raised
// edges are border, and a mirrored section's road is still hit from above.
TEST_F(TrajectoryMeshGeneratorTest, RayCastsOnTheColliderTellPisteFromBorder) {
    PhysicsSystem physics;
    for (float mirror : {1.f, -1.f}) {
        SCOPED_TRACE(mirror);
        world.sectionObject->transform()->SetLocalScale({mirror, 1.f, 1.f});
        generator->Regenerate();
        // Along the diagonal of the first quarter circle: piste from radius 85 to 115, borders
        // 6 wide on each side.
        struct Case { float radius; bool hit; bool piste; };
        for (const Case& c : {Case{100.f, true, true}, Case{90.f, true, true}, Case{118.f, true, false},
                              Case{82.f, true, false}, Case{140.f, false, false}}) {
            SCOPED_TRACE(c.radius);
            const float d = c.radius / std::sqrt(2.f);
            RaycastHit hit;
            const bool got = Physics::Raycast({mirror * d, 50.f, d}, {0.f, -1.f, 0.f}, hit, 100.f);
            ASSERT_EQ(got, c.hit);
            if (!got) continue;
            EXPECT_EQ(hit.collider.get(), collider);
            ASSERT_GE(hit.triangleIndex, 0);
            EXPECT_EQ(generator->IsOnPiste(hit.triangleIndex), c.piste);
            EXPECT_GT(hit.normal.y, 0.5f);
        }
    }
}

TEST_F(TrajectoryMeshGeneratorTest, FailedGenerationsKeepTheMeshInPlace) {
    generator->Regenerate();
    const auto previous = collider->sharedMesh;
    const auto previousDrawn = filter->sharedMesh;
    const int previousCount = generator->pisteTrianglesCount;
    {
        world.trajectory->points.resize(1);
        LogCapture log;
        generator->Regenerate();
        EXPECT_TRUE(log.Contains("Invalid curve index"));
    }
    {
        world.trajectory->points = tracktest::CircleLoop(100.f);
        world.def->groundDef.subdivisionsCount = 0;
        LogCapture log;
        generator->Regenerate();
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    EXPECT_EQ(filter->sharedMesh, previousDrawn);
    EXPECT_EQ(collider->sharedMesh, previous);
    EXPECT_EQ(generator->pisteTrianglesCount, previousCount) << "the count describes the mesh in place";

    world.def->groundDef.subdivisionsCount = S;
    world.trajectory->points.clear();
    generator->Regenerate();
    ASSERT_TRUE(filter->sharedMesh);
    EXPECT_NE(filter->sharedMesh, previousDrawn);
    EXPECT_EQ(filter->sharedMesh, collider->sharedMesh) << "nothing to leave out of an empty road";
    EXPECT_EQ(mesh().vertexCount(), 0);
    EXPECT_EQ(mesh().subMeshCount(), 2);
    EXPECT_EQ(generator->pisteTrianglesCount, 0);
}

TEST_F(TrajectoryMeshGeneratorTest, AGeneratorOutsideASectionBuildsNothing) {
    GameObject* loose = GameObject::Create("Loose", world.root->transform());
    auto* other = loose->AddComponent<TrajectoryMeshGenerator>();
    auto* otherFilter = loose->AddComponent<MeshFilter>();
    other->trajectory = world.trajectory;
    other->meshFilter = otherFilter;
    LogCapture log;
    other->Regenerate();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(otherFilter->sharedMesh);
}

}  // namespace
}  // namespace lapline
