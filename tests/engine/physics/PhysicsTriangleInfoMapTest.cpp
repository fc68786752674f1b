#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/physics/PhysicsMeshBvh.h"
#include "engine/physics/PhysicsTriangleInfoMap.h"

namespace lapline {
namespace {

struct TestMesh {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> indices;
    int Triangles() const { return static_cast<int>(indices.size() / 3); }
};

struct GridOptions {
    float bumps = 0.0f;           // random heights up to this
    bool splitCorners = false;    // each quad with its own four vertices
    float flipped = 0.0f;         // share of triangles wound the other way
    float duplicated = 0.0f;      // share of triangles given twice (edges of three and four)
    float degenerate = 0.0f;      // share of triangles with two equal corners
    float jitter = 0.0f;          // random offset of every vertex
    bool folded = false;          // the far half folded back over the near one
};

// A 12 x 12 grid of unit quads in the x-z plane, two triangles each, altered as asked.
TestMesh Grid(const GridOptions& o) {
    constexpr int kCells = 12;
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> heights((kCells + 1) * (kCells + 1));
    for (float& h : heights) h = o.bumps * (2.0f * unit(rng) - 1.0f);
    TestMesh m;
    const auto corner = [&](int i, int j) {
        float x = static_cast<float>(i), y = heights[static_cast<std::size_t>(i * (kCells + 1) + j)];
        if (o.folded && i > kCells / 2) {
            // Back over the near half, a little above it: edges bent by nearly 180 degrees.
            const float beyond = x - kCells / 2;
            x = kCells / 2 - beyond;
            y = 0.001f * beyond;
        }
        if (o.folded && i == kCells / 2) y = 0.0f;
        m.vertices.insert(m.vertices.end(), {x, y, static_cast<float>(j)});
        return static_cast<int>(m.vertices.size() / 3 - 1);
    };
    std::vector<int> shared;
    if (!o.splitCorners) {
        for (int i = 0; i <= kCells; ++i) {
            for (int j = 0; j <= kCells; ++j) shared.push_back(corner(i, j));
        }
    }
    const auto vertex = [&](int i, int j) { return o.splitCorners ? corner(i, j) : shared[static_cast<std::size_t>(i * (kCells + 1) + j)]; };
    for (int i = 0; i < kCells; ++i) {
        for (int j = 0; j < kCells; ++j) {
            const int a = vertex(i, j), b = vertex(i, j + 1), c = vertex(i + 1, j + 1), d = vertex(i + 1, j);
            for (std::vector<int> t : {std::vector<int>{a, b, c}, std::vector<int>{a, c, d}}) {
                if (unit(rng) < o.flipped) std::swap(t[1], t[2]);
                if (unit(rng) < o.degenerate) t[1] = t[0];
                m.indices.insert(m.indices.end(), t.begin(), t.end());
                if (unit(rng) < o.duplicated) m.indices.insert(m.indices.end(), t.begin(), t.end());
            }
        }
    }
    for (float& v : m.vertices) v += o.jitter * (2.0f * unit(rng) - 1.0f);
    return m;
}

struct Counts {
    int entries = 0, convex = 0, swapped = 0, bent = 0;
};

Counts Count(const btTriangleInfoMap& map, int triangles) {
    Counts c;
    for (int t = 0; t < triangles; ++t) {
        const btTriangleInfo* info = map.find(btHashInt(t));
        if (!info) continue;
        ++c.entries;
        c.convex += (info->m_flags & (TRI_INFO_V0V1_CONVEX | TRI_INFO_V1V2_CONVEX | TRI_INFO_V2V0_CONVEX)) != 0;
        c.swapped += (info->m_flags & (TRI_INFO_V0V1_SWAP_NORMALB | TRI_INFO_V1V2_SWAP_NORMALB | TRI_INFO_V2V0_SWAP_NORMALB)) != 0;
        for (btScalar a : {info->m_edgeV0V1Angle, info->m_edgeV1V2Angle, info->m_edgeV2V0Angle}) c.bent += a != 0 && a != SIMD_2_PI;
    }
    return c;
}

struct Case {
    const char* name;
    GridOptions options;
    bool swaps;  // the case has edges whose neighbour normal Bullet flips
};

// Each triangle's entry, made on request, is what btGenerateInternalEdgeInfo makes for the same
// mesh and tree: which triangles have one, the flags of each edge and its angle.
TEST(PhysicsTriangleInfoMap, EntriesAreWhatBulletGenerates) {
    const Case cases[] = {
        {"bumpy, shared corners", {.bumps = 0.4f}, false},
        {"bumpy, split corners, some flipped", {.bumps = 0.4f, .splitCorners = true, .flipped = 0.3f}, false},
        {"folded over", {.bumps = 0.01f, .flipped = 0.2f, .folded = true}, true},
        {"duplicated triangles", {.bumps = 0.4f, .duplicated = 0.2f}, false},
        {"degenerate triangles", {.bumps = 0.4f, .degenerate = 0.1f}, false},
        {"split corners jittered about the threshold", {.bumps = 0.4f, .splitCorners = true, .jitter = 1e-4f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestMesh mesh = Grid(c.options);
        btIndexedMesh part;
        part.m_numTriangles = mesh.Triangles();
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh.indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(mesh.vertices.size() / 3);
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh.vertices.data());
        part.m_vertexStride = 3 * sizeof(float);
        btTriangleIndexVertexArray array;
        array.addIndexedMesh(part, PHY_INTEGER);
        btBvhTriangleMeshShape shape(&array, true, false);  // its bounds, our tree
        PhysicsMeshBvh tree;
        tree.Build(mesh.vertices, mesh.indices, shape.getLocalAabbMin(), shape.getLocalAabbMax());
        shape.setOptimizedBvh(&tree);
        btTriangleInfoMap expected;
        btGenerateInternalEdgeInfo(&shape, &expected);

        PhysicsTriangleInfoMap map(mesh.vertices, mesh.indices, tree);
        EXPECT_EQ(map.size(), 0);  // nothing before it is asked for
        for (int t = 0; t < mesh.Triangles(); ++t) {
            map.Ensure(t);
            map.Ensure(t);
        }
        EXPECT_EQ(map.size(), expected.size());
        for (int t = 0; t < mesh.Triangles(); ++t) {
            const btTriangleInfo* want = expected.find(btHashInt(t));
            const btTriangleInfo* got = map.find(btHashInt(t));
            ASSERT_EQ(got != nullptr, want != nullptr) << "triangle " << t;
            if (!want) continue;
            EXPECT_EQ(got->m_flags, want->m_flags) << "triangle " << t;
            EXPECT_NEAR(got->m_edgeV0V1Angle, want->m_edgeV0V1Angle, 1e-6f) << "triangle " << t;
            EXPECT_NEAR(got->m_edgeV1V2Angle, want->m_edgeV1V2Angle, 1e-6f) << "triangle " << t;
            EXPECT_NEAR(got->m_edgeV2V0Angle, want->m_edgeV2V0Angle, 1e-6f) << "triangle " << t;
        }
        // The case holds what it is named for.
        const Counts counts = Count(expected, mesh.Triangles());
        EXPECT_GT(counts.entries, mesh.Triangles() / 2);
        EXPECT_GT(counts.convex, 0);
        EXPECT_GT(counts.bent, 0);
        EXPECT_EQ(counts.swapped > 0, c.swaps);
    }
}

}  // namespace
}  // namespace lapline
