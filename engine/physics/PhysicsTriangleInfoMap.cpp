/*
 * Works out which edges a mesh triangle shares with its neighbours, and how sharply each one
 * bends, the first time that triangle is asked for. Ensure builds a Connectivity pass, hands it to
 * the tree as the callback for the triangle's box, and stores the gathered record if a shared edge
 * turned up. The pass gathers across callbacks: each neighbour sets the angle of the edge it
 * shares, while flag bits are only added. Both thresholds are read from the map during the pass,
 * so changing them later leaves finished entries as they were.
 */
#include "engine/physics/PhysicsTriangleInfoMap.h"

#include <cassert>
#include <utility>

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <LinearMath/btQuaternion.h>

namespace lapline {

namespace {

// One triangle's pass over the triangles the tree reports around it: the steps of Bullet's
// connectivity processor (btInternalEdgeUtility.cpp), in its order and arithmetic, so that the
// entry comes out as Bullet's does.
class Connectivity final : public btNodeOverlapCallback {
public:
    Connectivity(const btTriangleInfoMap& map, std::span<const float> vertices, std::span<const int> indices, int triangle)
        : map_(map), vertices_(vertices), indices_(indices), triangleA_(triangle) {
        Corners(triangle, a_);
    }

    const btVector3* A() const { return a_; }
    bool found = false;  // an edge is shared: the triangle has an entry
    btTriangleInfo info;

    void processNode(int /*subPart*/, int triangleIndex) override {
        // The triangle lies inside its own query box, so the tree reports it too.
        if (triangleIndex == triangleA_) return;
        btVector3 b[3];
        Corners(triangleIndex, b);
        // Degenerate triangles share nothing.
        if (((b[1] - b[0]).cross(b[2] - b[0])).length2() < map_.m_equalVertexThreshold) return;
        if (((a_[1] - a_[0]).cross(a_[2] - a_[0])).length2() < map_.m_equalVertexThreshold) return;

        int shared = 0;
        int sharedA[3] = {-1, -1, -1};
        int sharedB[3] = {-1, -1, -1};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // Squared distance against the threshold, so no square root is taken.
                if ((a_[i] - b[j]).length2() < map_.m_equalVertexThreshold) {
                    sharedA[shared] = i;
                    sharedB[shared] = j;
                    if (++shared >= 3) return;  // the same triangle twice
                }
            }
        }
        if (shared != 2) return;
        // The edge from corner 2 to corner 0 in that order, so that the signs come out right.
        if (sharedA[0] == 0 && sharedA[1] == 2) {
            // Corners are matched in ascending order, so this edge arrives as 0, 2. B's pair is
            // swapped with it to keep each sharedB entry matched to its sharedA entry.
            sharedA[0] = 2;
            sharedA[1] = 0;
            std::swap(sharedB[0], sharedB[1]);
        }
        found = true;

        const int sumA = sharedA[0] + sharedA[1];
        // Corner indices add up to 3, so the corner off the edge is the remainder: for edge 2 to 0
        // the sum is 2 and the other corner is 1.
        const int otherA = 3 - sumA;
        const int otherB = 3 - (sharedB[0] + sharedB[1]);
        btVector3 edge(a_[sharedA[1]] - a_[sharedA[0]]);
        btVector3 normalA;
        btVector3 normalB;
        btTriangleShape(a_[0], a_[1], a_[2]).calcNormal(normalA);
        // B's shared corners are taken in reverse, as a consistently wound neighbour runs along
        // the edge, so normalB does not depend on B's stored winding.
        btTriangleShape(b[sharedB[1]], b[sharedB[0]], b[otherB]).calcNormal(normalB);
        edge.normalize();
        btVector3 edgeCrossA = edge.cross(normalA).normalize();
        // Lies in A's plane at right angles to the edge, and is flipped where needed to point
        // towards A's third corner. edgeCrossB does the same for B.
        if (edgeCrossA.dot(a_[otherA] - a_[sharedA[0]]) < 0) edgeCrossA *= -1;
        btVector3 edgeCrossB = edge.cross(normalB).normalize();
        if (edgeCrossB.dot(b[otherB] - b[sharedB[0]]) < 0) edgeCrossB *= -1;

        btVector3 calculatedEdge = edgeCrossA.cross(edgeCrossB);
        btScalar corrected(0);
        bool convex = false;
        // Near-coplanar neighbours give a cross product close to zero, too short to normalize;
        // they keep angle 0 and no convex flag.
        if (calculatedEdge.length2() >= map_.m_planarEpsilon) {
            calculatedEdge.normalize();
            btVector3 calculatedNormalA = calculatedEdge.cross(edgeCrossA);
            calculatedNormalA.normalize();
            const btScalar angle2 = btAtan2(edgeCrossB.dot(calculatedNormalA), edgeCrossB.dot(edgeCrossA));
            // The bend away from flat. At a box's edge the in-plane directions are 90 degrees
            // apart, so angle2 is pi/2, ang4 is pi/2, and the convex edge is stored as -pi/2.
            const btScalar ang4 = SIMD_PI - angle2;
            convex = normalA.dot(edgeCrossB) < 0;
            corrected = convex ? ang4 : -ang4;
        }

        // Which edge of A, and the axis Bullet turns normalA about to compare with normalB.
        int edgeBit;
        btScalar* angle;
        btVector3 axis;
        // The sum names the edge: 0+1 is 1, 2+0 is 2, 1+2 is 3. edgeBit shifts the V0V1 flags to
        // that edge's own.
        switch (sumA) {
            case 1:
                edgeBit = 0;
                angle = &info.m_edgeV0V1Angle;
                axis = a_[0] - a_[1];
                break;
            case 2:
                edgeBit = 2;
                angle = &info.m_edgeV2V0Angle;
                axis = a_[2] - a_[0];
                break;
            default:
                edgeBit = 1;
                angle = &info.m_edgeV1V2Angle;
                axis = a_[1] - a_[2];
                break;
        }
        const btVector3 computedNormalB = quatRotate(btQuaternion(axis, -corrected), normalA);
        if (computedNormalB.dot(normalB) < 0) info.m_flags |= TRI_INFO_V0V1_SWAP_NORMALB << edgeBit;
        *angle = -corrected;
        if (convex) info.m_flags |= TRI_INFO_V0V1_CONVEX << edgeBit;
    }

private:
    void Corners(int triangle, btVector3* out) const {
        for (int j = 0; j < 3; ++j) {
            // Triangle 2, corner 1 reads indices_[7]; if that holds 5, the position starts at
            // float 15.
            const float* p = &vertices_[3 * static_cast<std::size_t>(indices_[3 * static_cast<std::size_t>(triangle) + j])];
            out[j] = btVector3(p[0], p[1], p[2]);
        }
    }

    const btTriangleInfoMap& map_;
    std::span<const float> vertices_;
    std::span<const int> indices_;
    int triangleA_;
    btVector3 a_[3];
};

}  // namespace

PhysicsTriangleInfoMap::PhysicsTriangleInfoMap(std::span<const float> vertices, std::span<const int> indices,
                                               const btQuantizedBvh& tree)
    : vertices_(vertices), indices_(indices), tree_(tree), done_(indices.size() / 3, false) {}

void PhysicsTriangleInfoMap::Ensure(int triangle) {
    assert(triangle >= 0 && static_cast<std::size_t>(triangle) < done_.size());
    if (done_[static_cast<std::size_t>(triangle)]) return;
    // Set before the query and whatever it finds, so a triangle without neighbours is not searched
    // again.
    done_[static_cast<std::size_t>(triangle)] = true;
    Connectivity pass(*this, vertices_, indices_, triangle);
    // As Bullet: every triangle whose box meets this triangle's box, in the tree's order.
    const btVector3* a = pass.A();
    btVector3 aabbMin = a[0], aabbMax = a[0];
    aabbMin.setMin(a[1]);
    aabbMax.setMax(a[1]);
    aabbMin.setMin(a[2]);
    aabbMax.setMax(a[2]);
    tree_.reportAabbOverlappingNodex(&pass, aabbMin, aabbMax);
    // With a single part, the triangle index alone is the key.
    if (pass.found) insert(btHashInt(triangle), pass.info);
}

}  // namespace lapline
