#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace lapline {
namespace {

// A flat 2×2 quad in the x–z plane, wound clockwise seen from above.
Mesh FlatQuad() {
    Mesh m("quad");
    m.SetVertices(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}});
    m.SetTriangles(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    return m;
}

TEST(Mesh, RecalculateNormalsOfAFlatQuadPointUp) {
    Mesh m = FlatQuad();
    m.RecalculateNormals();
    ASSERT_EQ(m.normals().size(), 4u);
    for (const auto& n : m.normals()) {
        EXPECT_NEAR(n.x, 0.f, 1e-6f);
        EXPECT_NEAR(n.y, 1.f, 1e-6f);
        EXPECT_NEAR(n.z, 0.f, 1e-6f);
    }
}

TEST(Mesh, RecalculateNormalsWeightsFacesByAreaAcrossSubmeshes) {
    // A shared edge between a large upward face (submesh 0) and a small face tilted towards +x
    // (submesh 1): the shared vertices lean mostly up.
    Mesh m;
    m.SetVertices(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 1}, {-10, 0, 0.5f}, {1, -1, 0.5f}});
    m.SetTriangles(std::vector<std::uint32_t>{0, 2, 1}, 0);
    m.SetTriangles(std::vector<std::uint32_t>{0, 1, 3}, 1);
    ASSERT_EQ(m.subMeshCount(), 2);
    m.RecalculateNormals();
    const glm::vec3 shared = m.normals()[0];
    EXPECT_NEAR(glm::length(shared), 1.f, 1e-5f);
    // Area-weighted: about (0.09, 0.996, 0); equal weights would give x near 0.38.
    EXPECT_GT(shared.x, 0.05f);
    EXPECT_LT(shared.x, 0.15f);
    EXPECT_NEAR(m.normals()[2].y, 1.f, 1e-5f);
}

TEST(Mesh, RejectsDataThatDoesNotFitAndKeepsWhatItHad) {
    Mesh m = FlatQuad();
    const auto version = m.version();
    LogCapture log;
    m.SetTriangles(std::vector<std::uint32_t>{0, 1, 4});  // index past the vertices
    m.SetTriangles(std::vector<std::uint32_t>{0, 1});     // not whole triangles
    m.SetTriangles(std::vector<std::uint32_t>{0, 1, 2}, 3);  // skips submeshes
    m.SetNormals(std::vector<glm::vec3>(3, glm::vec3(0, 1, 0)));
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_EQ(m.version(), version);
    EXPECT_EQ(m.GetTriangles(0).size(), 6u);
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_TRUE(m.normals().empty());
    EXPECT_TRUE(m.GetTriangles(5).empty());
}

TEST(Mesh, FewerVerticesDropTheIndicesAndAttributesThatNoLongerFit) {
    Mesh m = FlatQuad();
    m.SetTriangles(std::vector<std::uint32_t>{0, 1, 2}, 1);
    m.RecalculateNormals();
    m.SetVertices(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    EXPECT_TRUE(m.GetTriangles(0).empty());       // used vertex 3
    EXPECT_EQ(m.GetTriangles(1).size(), 3u);      // still fits
    EXPECT_TRUE(m.normals().empty());
    EXPECT_EQ(m.TriangleCount(), 1);
}

TEST(Mesh, BoundsFollowTheVerticesAndChangesBumpTheVersion) {
    Mesh m = FlatQuad();
    EXPECT_EQ(m.bounds().center, glm::vec3(1, 0, 1));
    EXPECT_EQ(m.bounds().size(), glm::vec3(2, 0, 2));
    auto v = m.version();
    m.SetUVs(std::vector<glm::vec2>(4, glm::vec2(0.f)));
    EXPECT_GT(m.version(), v);
    Mesh copy = m;
    EXPECT_NE(copy.id(), m.id());
    EXPECT_EQ(copy.triangles(), m.triangles());
    m.Clear();
    EXPECT_EQ(m.vertexCount(), 0);
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.bounds().size(), glm::vec3(0.f));
}

}  // namespace
}  // namespace lapline
