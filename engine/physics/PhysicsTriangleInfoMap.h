#pragma once
#include <span>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

class btQuantizedBvh;

namespace lapline {

// Bullet's internal-edge data of a one-part triangle mesh (what btAdjustInternalEdgeContacts
// reads), each triangle's entry computed when it is first needed, by btGenerateInternalEdgeInfo's
// own rules: the triangles the mesh's tree reports around it, in the tree's order, corners
// shared within sqrt(m_equalVertexThreshold), the angle, convexity and normal flags of each
// shared edge. Bullet computes every entry up front, a tree query per triangle (20 ms for a
// 15,000-triangle road); a body resting on or sliding over the mesh touches few triangles at
// their edges, and only such contacts read the data.
class PhysicsTriangleInfoMap : public btTriangleInfoMap {
public:
    // `vertices` holds x, y, z per vertex and `indices` three vertex indices per triangle; the
    // tree is over those triangles. All three are kept by reference and must outlive the map.
    PhysicsTriangleInfoMap(std::span<const float> vertices, std::span<const int> indices, const btQuantizedBvh& tree);

    // Makes the entry of `triangle` what btGenerateInternalEdgeInfo would have made it (none
    // when no other triangle shares an edge with it). Cheap once done.
    void Ensure(int triangle);

private:
    std::span<const float> vertices_;
    std::span<const int> indices_;
    const btQuantizedBvh& tree_;
    std::vector<bool> done_;  // by triangle
};

}  // namespace lapline
