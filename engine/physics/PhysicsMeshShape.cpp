#include "engine/physics/PhysicsMeshShape.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/PhysicsMeshBvh.h"
#include "engine/physics/PhysicsRayTriangle.h"
#include "engine/physics/PhysicsTriangleInfoMap.h"

namespace lapline {

namespace {

std::atomic<std::uint64_t> serials{0};

// Swaps the two sides of a contact point, so that the mesh side can be passed as Bullet's
// edge utility expects it (the triangle as object 0, the normal on the triangle).
void SwapSides(btManifoldPoint& cp) {
    std::swap(cp.m_localPointA, cp.m_localPointB);
    std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
    std::swap(cp.m_partId0, cp.m_partId1);
    std::swap(cp.m_index0, cp.m_index1);
    cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
}

// True when the contact normal is the triangle's own face normal (either side): such a contact
// needs no edge correction, and most contacts of a body resting on a mesh are of that kind.
bool OnFace(const btManifoldPoint& cp, const btCollisionObjectWrapper* triangleWrap) {
    const auto* tri = static_cast<const btTriangleShape*>(triangleWrap->getCollisionShape());
    const btVector3 n = (tri->m_vertices1[1] - tri->m_vertices1[0]).cross(tri->m_vertices1[2] - tri->m_vertices1[0]);
    const btScalar n2 = n.length2();
    if (!(n2 > 0.0f)) return false;
    const btScalar c = (triangleWrap->getWorldTransform().getBasis() * n).dot(cp.m_normalWorldOnB);
    return c * c > 0.99999f * n2 * cp.m_normalWorldOnB.length2();
}

// The edge data of the triangle Bullet's edge utility is about to read, computed now if it was
// not yet; the utility finds the mesh the same way (the object's own shape).
void EnsureEdgeInfo(const btCollisionObjectWrapper* triangleWrap, int index) {
    const btCollisionShape* shape = triangleWrap->getCollisionObject()->getCollisionShape();
    if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return;
    // Every mesh shape of ours carries our map, which is filled on demand: Bullet hands the
    // shape over as const, the map stays ours to fill.
    const btTriangleInfoMap* map = static_cast<const btBvhTriangleMeshShape*>(shape)->getTriangleInfoMap();
    if (map) const_cast<PhysicsTriangleInfoMap*>(static_cast<const PhysicsTriangleInfoMap*>(map))->Ensure(index);
}

bool AdjustInternalEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int partId0,
                               int index0, const btCollisionObjectWrapper* wrap1, int partId1,
                               int index1) {
    // The utility reads the normal as lying on the triangle: true when the mesh is object 1
    // (Bullet's normal is on B). When the mesh is object 0, present the point swapped.
    if (wrap1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        if (OnFace(cp, wrap1)) return true;
        EnsureEdgeInfo(wrap1, index1);
        btAdjustInternalEdgeContacts(cp, wrap1, wrap0, partId1, index1);
    } else if (wrap0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        if (OnFace(cp, wrap0)) return true;
        EnsureEdgeInfo(wrap0, index0);
        SwapSides(cp);
        btAdjustInternalEdgeContacts(cp, wrap0, wrap1, partId0, index0);
        SwapSides(cp);
    }
    return true;
}

}  // namespace

PhysicsMeshShape::PhysicsMeshShape(std::span<const glm::vec3> vertices,
                                   std::span<const std::uint32_t> indices, glm::vec3 scale)
    : serial_(++serials), scale_(scale) {
    vertices_.resize(vertices.size() * 3);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices_[3 * i] = vertices[i].x * scale.x;
        vertices_[3 * i + 1] = vertices[i].y * scale.y;
        vertices_[3 * i + 2] = vertices[i].z * scale.z;
    }
    // A mirroring scale (negative determinant) reverses every triangle's orientation; swapping
    // two corners restores outward-facing triangles. The triangle order, hence every index, stays.
    const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
    const std::size_t second = mirrored ? 2 : 1;
    const std::size_t third = mirrored ? 1 : 2;
    indices_.resize(indices.size() - indices.size() % 3);
    // Left unwritten (no pages touched) until rays reach them.
    rayTriangles_.reset(new PhysicsRayTriangle[indices_.size() / 3]);
    rayTrianglesMade_.assign((indices_.size() / 3 + 63) / 64, 0);
    // The bounds of the triangles' corners (unused vertices left out), as Bullet's shape would
    // compute them, and then again for the tree, in six passes over the triangles.
    float lowX = BT_LARGE_FLOAT, lowY = BT_LARGE_FLOAT, lowZ = BT_LARGE_FLOAT;
    float highX = -BT_LARGE_FLOAT, highY = -BT_LARGE_FLOAT, highZ = -BT_LARGE_FLOAT;
    for (std::size_t t = 0; t < indices_.size(); t += 3) {
        const std::size_t corners[3] = {indices[t], indices[t + second], indices[t + third]};
        for (std::size_t j = 0; j < 3; ++j) {
            indices_[t + j] = static_cast<int>(corners[j]);
            const float* p = &vertices_[3 * corners[j]];
            lowX = std::min(lowX, p[0]);
            lowY = std::min(lowY, p[1]);
            lowZ = std::min(lowZ, p[2]);
            highX = std::max(highX, p[0]);
            highY = std::max(highY, p[1]);
            highZ = std::max(highZ, p[2]);
        }
    }
    const btVector3 aabbMin(lowX, lowY, lowZ);
    const btVector3 aabbMax(highX, highY, highZ);

    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(indices_.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices_.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    array_ = std::make_unique<btTriangleIndexVertexArray>();
    array_->addIndexedMesh(part, PHY_INTEGER);
    array_->setPremadeAabb(aabbMin, aabbMax);

    bvh_ = std::make_unique<PhysicsMeshBvh>();
    bvh_->Build(vertices_, indices_, aabbMin, aabbMax);
    shape_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true, false);
    shape_->setOptimizedBvh(bvh_.get());

    // Filled triangle by triangle as contacts need it (see PhysicsTriangleInfoMap).
    edgeInfo_ = std::make_unique<PhysicsTriangleInfoMap>(vertices_, indices_, *bvh_);
    // Bullet only corrects contacts within 0.1 of an edge by default; a box sliding over a
    // finely cut mesh still lost all its contacts on some steps (a one-step fall of g * dt).
    // Checking every contact against its nearest edge removes that, and walls still hold.
    edgeInfo_->m_edgeDistanceThreshold = 1e6f;
    shape_->setTriangleInfoMap(edgeInfo_.get());
}

PhysicsMeshShape::~PhysicsMeshShape() = default;

namespace {

bool Report(const PhysicsTriangleRay& ray, float& fraction, btVector3& normal, int& triangle) {
    if (ray.triangle < 0) return false;
    fraction = ray.fraction;
    normal = ray.normal;
    triangle = ray.triangle;
    return true;
}

}  // namespace

inline const PhysicsRayTriangle& PhysicsMeshShape::RayTriangle(int t) const {
    const auto i = static_cast<std::size_t>(t);
    if (rayTrianglesMade_[i / 64] >> (i % 64) & 1u) [[likely]] return rayTriangles_[i];
    return MakeRayTriangle(t);
}

const PhysicsRayTriangle& PhysicsMeshShape::MakeRayTriangle(int t) const {
    const auto i = static_cast<std::size_t>(t);
    btVector3 corners[3];
    for (std::size_t j = 0; j < 3; ++j) {
        const float* p = &vertices_[3 * static_cast<std::size_t>(indices_[3 * i + j])];
        corners[j].setValue(p[0], p[1], p[2]);
    }
    rayTriangles_[i] = PhysicsRayTriangle(corners[0], corners[1], corners[2]);
    rayTrianglesMade_[i / 64] |= std::uint64_t{1} << (i % 64);
    return rayTriangles_[i];
}

bool PhysicsMeshShape::Raycast(const btVector3& from, const btVector3& to, unsigned int flags, int hint,
                               float& fraction, btVector3& normal, int& triangle, PhysicsRayCache* cache) const {
    PhysicsTriangleRay ray(from, to, flags);
    const int count = TriangleCount();
    auto test = [&](int t) { ray.Test(RayTriangle(t), t); };
    if (hint >= 0 && hint < count) test(hint);
    // Only what lies before the best hit so far can be closer.
    const btVector3 end = from.lerp(to, ray.fraction);
    btVector3 lo = from, hi = from;
    lo.setMin(end);
    hi.setMax(end);
    unsigned short qlo[3], qhi[3];
    bvh_->quantizeWithClamp(qlo, lo, 0);
    bvh_->quantizeWithClamp(qhi, hi, 1);
    auto visit = [&](const btQuantizedBvhNode& leaf) {
        if (const int t = leaf.getTriangleIndex(); t != hint) test(t);
    };
    if (bvh_->ForEachLeafInColumn(qlo, qhi, visit)) return Report(ray, fraction, normal, triangle);
    if (cache) {
        const bool covers = cache->mesh == serial_ && cache->boxMin[0] <= qlo[0] && cache->boxMin[1] <= qlo[1] &&
                            cache->boxMin[2] <= qlo[2] && qhi[0] <= cache->boxMax[0] && qhi[1] <= cache->boxMax[1] &&
                            qhi[2] <= cache->boxMax[2];
        if (!covers) FillRayCache(*cache, from, to, qlo, qhi);
    }
    if (cache) {
        cache->lastFrom[0] = from.x();
        cache->lastFrom[1] = from.y();
        cache->lastFrom[2] = from.z();
    }
    if (cache && cache->mesh == serial_) {
        // The box holds the query box, so every leaf the walk would visit is listed, in the
        // walk's order; the same overlap test picks the same ones.
        for (int i = 0; i < cache->count; ++i) {
            const int t = cache->triangles[i];
            if (t != hint && testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, cache->triangleMin[i], cache->triangleMax[i])) test(t);
        }
    } else {
        bvh_->ForEachLeafInBox(qlo, qhi, visit);
    }
    return Report(ray, fraction, normal, triangle);
}

// Lists the leaves around the segment and where the caller is heading: the segment's box grown
// by a quarter of its length, stretched over the next steps of its move since the previous ray
// (a car's ray sweeps along the road), so that the rays to come find their triangles there. A
// crowded part of the mesh that does not fit gets a shorter stretch, then the query box alone,
// and failing that no list.
void PhysicsMeshShape::FillRayCache(PhysicsRayCache& cache, const btVector3& from, const btVector3& to,
                                    const unsigned short* qlo, const unsigned short* qhi) const {
    auto fill = [&](const unsigned short* boxMin, const unsigned short* boxMax) {
        cache.count = 0;
        bool fits = true;
        bvh_->ForEachLeafInBox(boxMin, boxMax, [&](const btQuantizedBvhNode& leaf) {
            if (cache.count == PhysicsRayCache::kMaxTriangles) {
                fits = false;
                return false;
            }
            const int i = cache.count++;
            cache.triangles[i] = leaf.getTriangleIndex();
            for (int a = 0; a < 3; ++a) {
                cache.triangleMin[i][a] = leaf.m_quantizedAabbMin[a];
                cache.triangleMax[i][a] = leaf.m_quantizedAabbMax[a];
            }
            return true;
        });
        if (!fits) return false;
        for (int a = 0; a < 3; ++a) {
            cache.boxMin[a] = boxMin[a];
            cache.boxMax[a] = boxMax[a];
        }
        cache.mesh = serial_;
        return true;
    };
    // The move since the previous ray of this cache, if it was on this mesh.
    btVector3 move(0, 0, 0);
    if (cache.mesh == serial_) move = from - btVector3(cache.lastFrom[0], cache.lastFrom[1], cache.lastFrom[2]);
    cache.mesh = 0;
    const btScalar margin = 0.25f * (to - from).length();
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    lo -= btVector3(margin, margin, margin);
    hi += btVector3(margin, margin, margin);
    for (const btScalar steps : {12.0f, 3.0f}) {
        btVector3 reachLo = lo, reachHi = hi;
        reachLo.setMin(lo + move * steps);
        reachHi.setMax(hi + move * steps);
        unsigned short grownMin[3], grownMax[3];
        bvh_->quantizeWithClamp(grownMin, reachLo, 0);
        bvh_->quantizeWithClamp(grownMax, reachHi, 1);
        if (fill(grownMin, grownMax)) return;
    }
    if (!fill(qlo, qhi)) {
        cache.mesh = 0;
        cache.count = 0;
    }
}

void PhysicsMeshShape::InstallInternalEdgeCallback() { gContactAddedCallback = AdjustInternalEdgeContact; }

}  // namespace lapline
