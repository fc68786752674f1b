#include "engine/physics/PhysicsMeshShape.h"

#include <utility>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

#include "engine/physics/PhysicsMeshBvh.h"
#include "engine/physics/PhysicsTriangleInfoMap.h"

namespace lapline {

namespace {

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
    : scale_(scale) {
    vertices_.reserve(vertices.size() * 3);
    for (const glm::vec3& v : vertices) {
        vertices_.push_back(v.x * scale.x);
        vertices_.push_back(v.y * scale.y);
        vertices_.push_back(v.z * scale.z);
    }
    // A mirroring scale (negative determinant) reverses every triangle's orientation; swapping
    // two corners restores outward-facing triangles. The triangle order, hence every index, stays.
    const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
    indices_.reserve(indices.size());
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        indices_.push_back(static_cast<int>(indices[t]));
        indices_.push_back(static_cast<int>(indices[mirrored ? t + 2 : t + 1]));
        indices_.push_back(static_cast<int>(indices[mirrored ? t + 1 : t + 2]));
    }
    // The bounds of the triangles' corners, as Bullet's shape would compute them (and then
    // compute again for the tree) in six passes over the triangles.
    btVector3 aabbMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 aabbMax(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (int i : indices_) {
        const float* p = &vertices_[3 * static_cast<std::size_t>(i)];
        const btVector3 v(p[0], p[1], p[2]);
        aabbMin.setMin(v);
        aabbMax.setMax(v);
    }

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

void PhysicsMeshShape::InstallInternalEdgeCallback() { gContactAddedCallback = AdjustInternalEdgeContact; }

}  // namespace lapline
