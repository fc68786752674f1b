#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/BillboardBuilder.h"
#include "engine/render/Mesh.h"
#include "engine/render/RibbonBuilder.h"

namespace lapline {
namespace {

const glm::vec4 kWhite(1.f);

// Every triangle of the mesh faces the side `towards(centroid)` returns.
template <class Towards>
void ExpectAllTrianglesFace(const Mesh& m, Towards towards) {
    const auto& v = m.vertices();
    const auto tri = m.triangles();
    ASSERT_FALSE(tri.empty());
    for (std::size_t t = 0; t < tri.size(); t += 3) {
        const glm::vec3 a = v[tri[t]], b = v[tri[t + 1]], c = v[tri[t + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-6f) continue;  // the inner corner of a round join
        EXPECT_GT(glm::dot(n, towards((a + b + c) / 3.f)), 0.f) << "triangle " << t / 3;
    }
}

float PairWidth(const Mesh& m, int pair) {
    return glm::distance(m.vertices()[2 * pair], m.vertices()[2 * pair + 1]);
}

TEST(RibbonBuilder, StraightPolylineHasTwoVerticesPerPointAndInterpolatedWidths) {
    RibbonBuilder builder;
    Mesh mesh;
    const std::vector<glm::vec3> pts{{0, 0, 0}, {0, 0, 10}, {0, 0, 30}};
    builder.BuildPolyline(pts, 2.f, 6.f, kWhite, kWhite, {}, mesh);
    ASSERT_EQ(mesh.vertexCount(), 6);
    EXPECT_EQ(mesh.TriangleCount(), 4);
    EXPECT_NEAR(PairWidth(mesh, 0), 2.f, 1e-5f);
    EXPECT_NEAR(PairWidth(mesh, 1), 2.f + 4.f * (10.f / 30.f), 1e-4f);
    EXPECT_NEAR(PairWidth(mesh, 2), 6.f, 1e-5f);
    // Left of travel along +z is -x; the ribbon lies flat and shows its face up.
    EXPECT_NEAR(mesh.vertices()[0].x, -1.f, 1e-5f);
    EXPECT_NEAR(mesh.vertices()[1].x, 1.f, 1e-5f);
    for (const auto& v : mesh.vertices()) EXPECT_EQ(v.y, 0.f);
    ExpectAllTrianglesFace(mesh, [](glm::vec3) { return glm::vec3(0, 1, 0); });
    EXPECT_FLOAT_EQ(mesh.uv()[0].x, 0.f);
    EXPECT_FLOAT_EQ(mesh.uv()[4].x, 1.f);
}

TEST(RibbonBuilder, MitredCornerKeepsTheWidthAcrossBothSegments) {
    // A 90° corner with a mitre limit above √2: one pair at the corner, on the diagonal.
    RibbonBuilder builder;
    Mesh mesh;
    const std::vector<glm::vec3> pts{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    RibbonBuilder::Options opt;
    opt.mitreLimit = 2.f;
    builder.BuildPolyline(pts, 2.f, 2.f, kWhite, kWhite, opt, mesh);
    ASSERT_EQ(mesh.vertexCount(), 6);
    EXPECT_NEAR(PairWidth(mesh, 1), 2.f * std::sqrt(2.f), 1e-4f);
    // Outer corner at (-1, 0, 11), inner at (1, 0, 9): each edge stays 1 away from both segments.
    EXPECT_NEAR(glm::distance(mesh.vertices()[2], glm::vec3(-1, 0, 11)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(mesh.vertices()[3], glm::vec3(1, 0, 9)), 0.f, 1e-4f);
}

TEST(RibbonBuilder, SharpTurnsAreRoundedAndStayFaceUp) {
    RibbonBuilder builder;
    Mesh mesh;
    // A hairpin and a full reversal.
    const std::vector<glm::vec3> pts{{0, 0, 0}, {0, 0, 20}, {3, 0, 0}, {3, 0, 20}, {3, 0, 5}};
    builder.BuildPolyline(pts, 4.f, 4.f, kWhite, kWhite, {}, mesh);
    EXPECT_GT(mesh.vertexCount(), 2 * 5);
    // Outer arc vertices stay at half the width from their corner.
    for (const auto& v : mesh.vertices()) {
        float nearest = 1e9f;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const glm::vec3 a = pts[i], b = pts[i + 1];
            const float t = std::clamp(glm::dot(v - a, b - a) / glm::dot(b - a, b - a), 0.f, 1.f);
            nearest = std::min(nearest, glm::distance(v, a + (b - a) * t));
        }
        EXPECT_LE(nearest, 2.f + 1e-3f);
    }
    ExpectAllTrianglesFace(mesh, [](glm::vec3) { return glm::vec3(0, 1, 0); });
}

TEST(RibbonBuilder, LoopClosesOnItsFirstPoint) {
    RibbonBuilder builder;
    Mesh mesh;
    // A square drawn with its start repeated at the end, as a closed route is.
    const std::vector<glm::vec3> pts{{0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {40, 0, 0}, {0, 0, 0}};
    RibbonBuilder::Options opt;
    opt.loop = true;
    builder.BuildPolyline(pts, 3.f, 3.f, kWhite, kWhite, opt, mesh);
    ASSERT_EQ(mesh.vertexCount(), 2 * (4 + 1));
    const auto& v = mesh.vertices();
    EXPECT_EQ(v[0], v[8]);
    EXPECT_EQ(v[1], v[9]);
    EXPECT_FLOAT_EQ(mesh.uv()[8].x, 1.f);
    ExpectAllTrianglesFace(mesh, [](glm::vec3) { return glm::vec3(0, 1, 0); });
}

TEST(RibbonBuilder, ViewAlignedRibbonFacesTheCamera) {
    RibbonBuilder builder;
    Mesh mesh;
    const glm::vec3 eye(5, 30, -20);
    RibbonBuilder::Options opt;
    opt.alignment = RibbonBuilder::Alignment::View;
    opt.cameraPosition = eye;
    const std::vector<glm::vec3> pts{{0, 0, 0}, {0, 2, 10}, {8, 4, 15}, {20, 0, 16}};
    builder.BuildPolyline(pts, 1.f, 1.f, kWhite, kWhite, opt, mesh);
    ExpectAllTrianglesFace(mesh, [&](glm::vec3 c) { return eye - c; });
}

TEST(RibbonBuilder, TrailDropsExpiredPointsAndNarrowsWithAge) {
    RibbonBuilder builder;
    Mesh mesh;
    const std::vector<RibbonBuilder::TrailPoint> pts{
        {{0, 0, 0}, 0.f}, {{0, 0, 5}, 1.f}, {{0, 0, 10}, 2.f}, {{0, 0, 15}, 3.f}};
    // At t = 3 with a lifetime of 2.5, the first point is too old.
    builder.BuildTrail(pts, 3.f, 2.5f, 1.f, 0.f, glm::vec4(1), glm::vec4(1, 1, 1, 0), {}, mesh);
    ASSERT_EQ(mesh.vertexCount(), 6);
    EXPECT_NEAR(PairWidth(mesh, 0), 1.f - 2.f / 2.5f, 1e-5f);  // age 2
    EXPECT_NEAR(PairWidth(mesh, 2), 1.f, 1e-5f);                // age 0: the head
    EXPECT_NEAR(mesh.colors()[0].a, 1.f - 2.f / 2.5f, 1e-5f);
    builder.BuildTrail(pts, 10.f, 2.5f, 1.f, 0.f, kWhite, kWhite, {}, mesh);
    EXPECT_EQ(mesh.vertexCount(), 0);
}

TEST(BillboardBuilder, QuadsFaceTheCameraFarthestFirst) {
    BillboardBuilder builder;
    Mesh mesh;
    const glm::vec3 eye(0, 0, -10), right(1, 0, 0), up(0, 1, 0);
    const std::vector<BillboardBuilder::Billboard> items{
        {{0, 0, 0}, 2.f, 0.f, glm::vec4(1, 0, 0, 1)},
        {{0, 0, 20}, 1.f, 0.5f, glm::vec4(0, 1, 0, 1)},
    };
    builder.Build(items, eye, right, up, mesh);
    ASSERT_EQ(mesh.vertexCount(), 8);
    EXPECT_EQ(mesh.TriangleCount(), 4);
    EXPECT_EQ(mesh.colors()[0], glm::vec4(0, 1, 0, 1));  // the far one first
    EXPECT_NEAR(glm::distance(mesh.vertices()[4], mesh.vertices()[6]), 2.f * std::sqrt(2.f), 1e-5f);
    ExpectAllTrianglesFace(mesh, [&](glm::vec3 c) { return eye - c; });
}

}  // namespace
}  // namespace lapline
