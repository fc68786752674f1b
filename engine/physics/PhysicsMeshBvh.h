#pragma once
#include <span>
#include <type_traits>

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <LinearMath/btAabbUtil2.h>

namespace lapline {

// The triangle tree of a mesh shape, in Bullet's quantized stackless layout (what
// btOptimizedBvh::build makes), built in near-linear time: triangles are ordered along a Morton
// curve of their box centres and split where the curve's cells split. Bullet's own build
// re-quantizes every triangle box at every level of the tree; a road of 15,000 triangles took
// 10 ms; this takes under half a millisecond. The tree answers the same queries (every triangle
// whose box meets the query box or ray); only its leaves lie in another order. The price: a
// car-sized box walks it about 15% slower than Bullet's tree (the same nodes tested; Bullet's
// mean splits walk more regularly), a fraction of a microsecond per body and step.
class PhysicsMeshBvh : public btOptimizedBvh {
public:
    // Bullet keeps a triangle index in 21 bits of a tree node (the rest name the mesh part).
    static constexpr int kMaxTriangles = 1 << (31 - MAX_NUM_PARTS_IN_BITS);

    // `vertices` holds x, y, z per vertex, `indices` three vertex indices per triangle (at
    // least one triangle, at most kMaxTriangles); [aabbMin, aabbMax] bounds every triangle.
    void Build(std::span<const float> vertices, std::span<const int> indices, const btVector3& aabbMin,
               const btVector3& aabbMax);

    // Calls visit(triangleIndex) for every triangle whose box meets [lo, hi], in tree order,
    // walking the nodes in place (no stack, no callback object).
    template <class Visit>
    void ForEachTriangleInBox(const btVector3& lo, const btVector3& hi, Visit&& visit) const {
        unsigned short qlo[3], qhi[3];
        quantizeWithClamp(qlo, lo, 0);
        quantizeWithClamp(qhi, hi, 1);
        ForEachLeafInBox(qlo, qhi, [&](const btQuantizedBvhNode& leaf) { visit(leaf.getTriangleIndex()); });
    }

    // The same walk for a box already in the tree's quantized space (quantizeWithClamp, with
    // isMax 0 for the low corner and 1 for the high one): visit(leaf) for each leaf whose box
    // meets it. A leaf is visited exactly when its own box meets the query box, since every
    // node's box holds its children's. A visit that returns false (if it returns anything) ends
    // the walk.
    template <class Visit>
    void ForEachLeafInBox(const unsigned short* qlo, const unsigned short* qhi, Visit&& visit) const {
        const btQuantizedBvhNode* node = &m_quantizedContiguousNodes[0];
        for (int i = 0; i < m_curNodeIndex;) {
            const bool overlap = testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, node->m_quantizedAabbMin,
                                                                       node->m_quantizedAabbMax) != 0;
            const bool leaf = node->isLeafNode();
            if (leaf && overlap) {
                if constexpr (std::is_same_v<decltype(visit(*node)), bool>) {
                    if (!visit(*node)) return;
                } else {
                    visit(*node);
                }
            }
            const int step = overlap || leaf ? 1 : node->getEscapeIndex();
            node += step;
            i += step;
        }
    }

private:
    struct Sorted;
    void BuildNode(const Sorted& sorted, int node, int begin, int end);
};

}  // namespace lapline
