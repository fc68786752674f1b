#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/PhysicsMeshBvh.h"

namespace lapline {
namespace {

struct TestMesh {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> indices;
    void Add(float x, float y, float z) { vertices.insert(vertices.end(), {x, y, z}); }
    int Triangles() const { return static_cast<int>(indices.size() / 3); }
};

// A ring road of quads with shared corners, raised borders and a bumpy surface.
TestMesh RingRoad() {
    TestMesh m;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> bump(-0.2f, 0.2f);
    constexpr int kSegments = 120, kAcross = 10;
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 6.2831853f * static_cast<float>(s) / kSegments;
        for (int k = 0; k <= kAcross; ++k) {
            const float r = 60.0f + 2.0f * static_cast<float>(k);
            m.Add(r * std::cos(a), bump(rng) + (k < 2 || k > kAcross - 2 ? 1.5f : 0.0f), r * std::sin(a));
        }
    }
    const auto at = [](int s, int k) { return s * (kAcross + 1) + k; };
    for (int s = 0; s < kSegments; ++s) {
        for (int k = 0; k < kAcross; ++k) {
            m.indices.insert(m.indices.end(), {at(s, k), at(s + 1, k), at(s + 1, k + 1), at(s, k), at(s + 1, k + 1), at(s, k + 1)});
        }
    }
    return m;
}

TestMesh OneTriangle() {
    TestMesh m;
    m.Add(0, 0, 0);
    m.Add(1, 0, 3);
    m.Add(2, 0, 0);
    m.indices = {0, 1, 2};
    return m;
}

// Forty copies of one flat triangle: every tree cell code is the same.
TestMesh StackedTriangles() {
    TestMesh m = OneTriangle();
    for (int i = 1; i < 40; ++i) m.indices.insert(m.indices.end(), {0, 1, 2});
    return m;
}

// A row of 300 thin triangles along x, flat in y: one axis long, two nearly empty.
TestMesh ThinStrip() {
    TestMesh m;
    for (int i = 0; i <= 300; ++i) {
        m.Add(static_cast<float>(i), 0, 0);
        m.Add(static_cast<float>(i), 0, 0.05f);
    }
    for (int i = 0; i < 300; ++i) m.indices.insert(m.indices.end(), {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2});
    return m;
}

// The mesh as Bullet sees it, with our tree and with Bullet's own.
struct Shapes {
    explicit Shapes(const TestMesh& m) {
        btIndexedMesh part;
        part.m_numTriangles = m.Triangles();
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(m.vertices.size() / 3);
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(m.vertices.data());
        part.m_vertexStride = 3 * sizeof(float);
        array.addIndexedMesh(part, PHY_INTEGER);
        bullets = std::make_unique<btBvhTriangleMeshShape>(&array, true, true);
        aabbMin = bullets->getLocalAabbMin();
        aabbMax = bullets->getLocalAabbMax();
        tree.Build(m.vertices, m.indices, aabbMin, aabbMax);
        ours = std::make_unique<btBvhTriangleMeshShape>(&array, true, false);
        ours->setOptimizedBvh(&tree);
    }
    btTriangleIndexVertexArray array;
    btVector3 aabbMin, aabbMax;
    PhysicsMeshBvh tree;
    std::unique_ptr<btBvhTriangleMeshShape> bullets;
    std::unique_ptr<btBvhTriangleMeshShape> ours;  // destroyed before the tree it uses
};

struct Collect final : btNodeOverlapCallback {
    std::vector<int> triangles;
    void processNode(int, int triangle) override { triangles.push_back(triangle); }
};

// Every hit along the ray, not only the closest.
struct AllHits final : btTriangleRaycastCallback {
    AllHits(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    std::set<std::pair<int, btScalar>> hits;
    btScalar reportHit(const btVector3&, btScalar fraction, int, int triangle) override {
        hits.insert({triangle, fraction});
        return btScalar(1);
    }
};

struct MeshCase {
    const char* name;
    TestMesh (*make)();
};
const MeshCase kMeshes[] = {{"bumpy ring road", RingRoad},
                            {"one triangle", OneTriangle},
                            {"stacked triangles", StackedTriangles},
                            {"thin strip", ThinStrip}};

// Leaves hold the same quantized boxes as Bullet's, so a box query must report exactly the
// triangles Bullet's tree reports, each once, in each of Bullet's ways of walking the tree.
TEST(PhysicsMeshBvh, BoxQueriesReportWhatBulletsTreeReportsOnce) {
    const btQuantizedBvh::btTraversalMode modes[] = {btQuantizedBvh::TRAVERSAL_STACKLESS,
                                                      btQuantizedBvh::TRAVERSAL_STACKLESS_CACHE_FRIENDLY,
                                                      btQuantizedBvh::TRAVERSAL_RECURSIVE};
    for (const MeshCase& c : kMeshes) {
        SCOPED_TRACE(c.name);
        const TestMesh mesh = c.make();
        Shapes shapes(mesh);
        btOptimizedBvh* bullets = shapes.bullets->getOptimizedBvh();

        Collect everything;
        shapes.tree.reportAabbOverlappingNodex(&everything, shapes.aabbMin, shapes.aabbMax);
        std::vector<int> sorted = everything.triangles;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(static_cast<int>(sorted.size()), mesh.Triangles());
        for (int t = 0; t < mesh.Triangles(); ++t) ASSERT_EQ(sorted[static_cast<std::size_t>(t)], t);

        std::mt19937 rng(11);
        const btVector3 size = shapes.aabbMax - shapes.aabbMin;
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (const auto mode : modes) {
            shapes.tree.setTraversalMode(mode);
            bullets->setTraversalMode(mode);
            for (int q = 0; q < 200; ++q) {
                const btVector3 centre = shapes.aabbMin + size * btVector3(unit(rng), unit(rng), unit(rng));
                const btVector3 half = size * btVector3(unit(rng), unit(rng), unit(rng)) * 0.1f;
                Collect ours, theirs;
                shapes.tree.reportAabbOverlappingNodex(&ours, centre - half, centre + half);
                bullets->reportAabbOverlappingNodex(&theirs, centre - half, centre + half);
                std::sort(ours.triangles.begin(), ours.triangles.end());
                std::sort(theirs.triangles.begin(), theirs.triangles.end());
                ASSERT_EQ(ours.triangles, theirs.triangles) << "mode " << mode << ", query " << q;
            }
        }
    }
}

// Where a query box lies in one column of the grid, the column lists the very leaves the tree
// walk visits, in the walk's order: downward segments (a car's piste ray) and small boxes all
// over each mesh, at corners and edges shared by several triangles too, and beyond its bounds.
// Boxes over several columns are left to the walk.
TEST(PhysicsMeshBvh, ColumnsVisitWhatTheWalkVisitsInItsOrder) {
    for (const MeshCase& c : kMeshes) {
        SCOPED_TRACE(c.name);
        const TestMesh mesh = c.make();
        Shapes shapes(mesh);
        const PhysicsMeshBvh& tree = shapes.tree;
        std::mt19937 rng(17);
        const btVector3 size = shapes.aabbMax - shapes.aabbMin;
        std::uniform_real_distribution<float> unit(-0.1f, 1.1f);
        std::uniform_int_distribution<std::size_t> vertex(0, mesh.vertices.size() / 3 - 1);
        int answered = 0, queries = 0;
        for (int q = 0; q < 3000; ++q) {
            btVector3 lo, hi;
            if (q % 3 == 2) {
                // Straight down through a vertex of the mesh (shared corners).
                const std::size_t v = 3 * vertex(rng);
                lo.setValue(mesh.vertices[v], mesh.vertices[v + 1] - 3.0f, mesh.vertices[v + 2]);
                hi.setValue(mesh.vertices[v], mesh.vertices[v + 1] + 3.0f, mesh.vertices[v + 2]);
            } else {
                const btVector3 p = shapes.aabbMin + size * btVector3(unit(rng), unit(rng), unit(rng));
                lo = p - btVector3(0, 4, 0);
                hi = p + (q % 3 == 1 ? size * 0.01f * btVector3(unit(rng), 0, unit(rng)) : btVector3(0, 0, 0));
            }
            unsigned short qlo[3], qhi[3];
            tree.quantizeWithClamp(qlo, lo, 0);
            tree.quantizeWithClamp(qhi, hi, 1);
            std::vector<int> walk, column;
            tree.ForEachLeafInBox(qlo, qhi, [&](const btQuantizedBvhNode& leaf) { walk.push_back(leaf.getTriangleIndex()); });
            ++queries;
            if (!tree.ForEachLeafInColumn(qlo, qhi, [&](const btQuantizedBvhNode& leaf) { column.push_back(leaf.getTriangleIndex()); })) {
                EXPECT_TRUE(column.empty());
                continue;
            }
            ++answered;
            ASSERT_EQ(column, walk) << "query " << q;
        }
        // A downward segment nearly always lies in one column.
        EXPECT_GT(answered, queries * 3 / 4);
    }
}

// Rays meet the same triangles at the same fractions as with Bullet's tree, so the closest hit
// is the same (when two triangles tie, either may come first).
TEST(PhysicsMeshBvh, RaysHitTheTrianglesBulletsTreeHits) {
    for (const MeshCase& c : kMeshes) {
        SCOPED_TRACE(c.name);
        const TestMesh mesh = c.make();
        Shapes shapes(mesh);
        std::mt19937 rng(13);
        const btVector3 size = shapes.aabbMax - shapes.aabbMin;
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        int hits = 0;
        for (int q = 0; q < 500; ++q) {
            const btVector3 from = shapes.aabbMin + size * btVector3(unit(rng), 0.0f, unit(rng)) + btVector3(0, 5, 0);
            const btVector3 slant = size * btVector3(unit(rng) - 0.5f, 0.0f, unit(rng) - 0.5f) * 0.1f;
            const btVector3 to = from + slant - btVector3(0, 10.0f + size.y(), 0);
            AllHits ours(from, to), theirs(from, to);
            shapes.ours->performRaycast(&ours, from, to);
            shapes.bullets->performRaycast(&theirs, from, to);
            ASSERT_EQ(ours.hits, theirs.hits) << "ray " << q;
            hits += static_cast<int>(ours.hits.size());
        }
        EXPECT_GT(hits, 100);
    }
}

}  // namespace
}  // namespace lapline
