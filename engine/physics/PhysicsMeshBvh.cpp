#include "engine/physics/PhysicsMeshBvh.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>
#include <vector>

namespace lapline {

namespace {

constexpr int kAxisBits = 8;  // per axis: a 24-bit Morton code
constexpr int kRadixBits = 12;
constexpr int kRadixPasses = 2;

// Spreads the low 8 bits of v two bits apart (bit i goes to bit 3i).
unsigned int Spread(unsigned int v) {
    v = (v | (v << 8)) & 0x0000F00Fu;
    v = (v | (v << 4)) & 0x000C30C3u;
    v = (v | (v << 2)) & 0x00249249u;
    return v;
}

// Stable least-significant-digit radix sort of `items` by `keys` (both by position).
void RadixSort(std::vector<unsigned int>& keys, std::vector<int>& items) {
    const std::size_t n = keys.size();
    std::vector<unsigned int> keysTmp(n);
    std::vector<int> itemsTmp(n);
    std::vector<int> start((1u << kRadixBits) + 1);
    for (int pass = 0; pass < kRadixPasses; ++pass) {
        const int shift = pass * kRadixBits;
        std::fill(start.begin(), start.end(), 0);
        for (std::size_t i = 0; i < n; ++i) ++start[((keys[i] >> shift) & ((1u << kRadixBits) - 1)) + 1];
        for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        for (std::size_t i = 0; i < n; ++i) {
            const int slot = start[(keys[i] >> shift) & ((1u << kRadixBits) - 1)]++;
            keysTmp[static_cast<std::size_t>(slot)] = keys[i];
            itemsTmp[static_cast<std::size_t>(slot)] = items[i];
        }
        keys.swap(keysTmp);
        items.swap(itemsTmp);
    }
}

// The first position in [begin, end) whose code differs from the range's first code in the
// highest bit where the range's codes differ; the middle when they are all equal.
int SplitPosition(const unsigned int* codes, int begin, int end) {
    const unsigned int first = codes[begin];
    const unsigned int last = codes[end - 1];
    if (first == last) return (begin + end) / 2;
    const int common = std::countl_zero(first ^ last);
    // All codes share `common` leading bits; the split is the first code whose next bit is 1,
    // the first at or above that prefix followed by a 1 and zeros.
    const unsigned int splitCode = (first | (0x80000000u >> common)) & ~(0x7FFFFFFFu >> common);
    return static_cast<int>(std::lower_bound(codes + begin, codes + end, splitCode) - codes);
}

}  // namespace

struct PhysicsMeshBvh::Sorted {
    std::vector<unsigned int> codes;         // by position
    std::vector<btQuantizedBvhNode> leaves;  // by position
};

void PhysicsMeshBvh::Build(std::span<const float> vertices, std::span<const int> indices, const btVector3& aabbMin,
                           const btVector3& aabbMax) {
    const int count = static_cast<int>(indices.size() / 3);
    assert(count >= 1 && count <= kMaxTriangles);

    // As btOptimizedBvh::build: quantization over the bounds grown by 1, leaf boxes at least
    // 0.002 thick, the minimum rounded down to an even step and the maximum up to an odd one.
    setQuantizationValues(aabbMin, aabbMax);
    m_useQuantization = true;
    const float low[3] = {m_bvhAabbMin.x(), m_bvhAabbMin.y(), m_bvhAabbMin.z()};
    const float step[3] = {m_bvhQuantization.x(), m_bvhQuantization.y(), m_bvhQuantization.z()};
    // Curve cells are cubes (the same size on every axis), so that a flat, wide mesh is split
    // across its width and length rather than through its thickness. A quantized centre is
    // 2 x (position - low) x step; this takes it to cells.
    const btVector3 extent = m_bvhAabbMax - m_bvhAabbMin;
    const float cellsPerUnit = static_cast<float>((1 << kAxisBits) - 1) / extent[extent.maxAxis()];
    const float toCell[3] = {0.5f * cellsPerUnit / step[0], 0.5f * cellsPerUnit / step[1], 0.5f * cellsPerUnit / step[2]};
    constexpr float kMinDimension = 0.002f;
    constexpr float kHalfMinDimension = 0.001f;

    std::vector<btQuantizedBvhNode> leaves(static_cast<std::size_t>(count));  // by triangle
    std::vector<unsigned int> codes(static_cast<std::size_t>(count));
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t) {
        const float* p[3];
        for (int j = 0; j < 3; ++j) p[j] = &vertices[3 * static_cast<std::size_t>(indices[3 * static_cast<std::size_t>(t) + j])];
        btQuantizedBvhNode& leaf = leaves[static_cast<std::size_t>(t)];
        unsigned int code = 0;
        for (int a = 0; a < 3; ++a) {
            float lo = std::min(std::min(p[0][a], p[1][a]), p[2][a]);
            float hi = std::max(std::max(p[0][a], p[1][a]), p[2][a]);
            if (hi - lo < kMinDimension) {
                hi += kHalfMinDimension;
                lo -= kHalfMinDimension;
            }
            // btQuantizedBvh::quantize, one axis at a time.
            const auto qlo = static_cast<unsigned short>(static_cast<unsigned short>((lo - low[a]) * step[a]) & 0xfffe);
            const auto qhi = static_cast<unsigned short>(static_cast<unsigned short>((hi - low[a]) * step[a] + 1.0f) | 1);
            leaf.m_quantizedAabbMin[a] = qlo;
            leaf.m_quantizedAabbMax[a] = qhi;
            const auto cell = static_cast<unsigned int>(static_cast<float>(qlo + qhi) * toCell[a]);
            code |= Spread(std::min(cell, (1u << kAxisBits) - 1)) << (2 - a);
        }
        leaf.m_escapeIndexOrTriangleIndex = t;  // part 0
        codes[static_cast<std::size_t>(t)] = code;
        order[static_cast<std::size_t>(t)] = t;
    }
    RadixSort(codes, order);

    Sorted sorted;
    sorted.codes = std::move(codes);
    sorted.leaves.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) sorted.leaves[static_cast<std::size_t>(i)] = leaves[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];

    m_quantizedLeafNodes.clear();
    m_leafNodes.clear();
    m_contiguousNodes.clear();
    m_SubtreeHeaders.clear();
    m_quantizedContiguousNodes.resizeNoInitialize(2 * count);  // BuildNode writes every node used
    m_curNodeIndex = 2 * count - 1;
    BuildNode(sorted, 0, 0, count);
    // As Bullet: a tree that fits one subtree still gets a header for the whole.
    if (m_SubtreeHeaders.size() == 0) {
        btBvhSubtreeInfo& subtree = m_SubtreeHeaders.expand();
        subtree.setAabbFromQuantizeNode(m_quantizedContiguousNodes[0]);
        subtree.m_rootNodeIndex = 0;
        subtree.m_subtreeSize = m_quantizedContiguousNodes[0].isLeafNode() ? 1 : m_quantizedContiguousNodes[0].getEscapeIndex();
    }
    m_subtreeHeaderCount = m_SubtreeHeaders.size();
    BuildColumns(sorted.leaves);  // the leaves in tree order
}

// Columns about half as wide as the leaves are on average, on each axis, so that a leaf meets a
// few columns and a column holds a few leaves (a ray tests every leaf of its column against its
// box); far fewer columns when the mesh spreads thin over a wide area, at most four per triangle.
void PhysicsMeshBvh::BuildColumns(std::span<const btQuantizedBvhNode> leaves) {
    constexpr int kAxes[2] = {0, 2};
    const std::size_t count = leaves.size();
    unsigned int reach[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        double width = 0.0;
        for (const btQuantizedBvhNode& leaf : leaves) {
            width += leaf.m_quantizedAabbMax[kAxes[k]] - leaf.m_quantizedAabbMin[kAxes[k]] + 1;
            reach[k] = std::max<unsigned int>(reach[k], leaf.m_quantizedAabbMax[kAxes[k]]);
        }
        // Every leaf is at least 2 wide: the mean's bit width is at least 2.
        const auto mean = static_cast<unsigned int>(width / static_cast<double>(count));
        columnShift_[k] = std::min(16u, static_cast<unsigned int>(std::bit_width(mean)) - 1u);
    }
    auto columns = [&](int k) { return (reach[k] >> columnShift_[k]) + 1; };
    while (static_cast<std::size_t>(columns(0)) * columns(1) > 4 * count + 16) {
        const int k = columns(0) >= columns(1) ? 0 : 1;
        ++columnShift_[k];
    }
    columnCount_[0] = columns(0);
    columnCount_[1] = columns(1);
    const std::size_t width = columnCount_[0], depth = columnCount_[1];
    const std::size_t total = width * depth;
    const unsigned int shiftX = columnShift_[0], shiftZ = columnShift_[1];
    struct Span {
        std::size_t x0, x1, z0, z1;
    };
    auto spanOf = [&](const btQuantizedBvhNode& leaf) {
        auto column = [](unsigned short q, unsigned int shift) { return static_cast<std::size_t>(q >> shift); };
        return Span{column(leaf.m_quantizedAabbMin[0], shiftX), column(leaf.m_quantizedAabbMax[0], shiftX),
                    column(leaf.m_quantizedAabbMin[2], shiftZ), column(leaf.m_quantizedAabbMax[2], shiftZ)};
    };
    // How many leaves meet each column, without walking each leaf's columns: every leaf marks the
    // corners of its rectangle of columns in a grid one larger each way (+1, -1 along x, the
    // same negated one row past its end along z), and sums along x, then along z, leave each
    // column its count.
    std::vector<int> marks((width + 1) * (depth + 1), 0);
    for (const btQuantizedBvhNode& leaf : leaves) {
        const Span s = spanOf(leaf);
        const std::size_t row0 = s.z0 * (width + 1), row1 = (s.z1 + 1) * (width + 1);
        ++marks[row0 + s.x0];
        --marks[row0 + s.x1 + 1];
        --marks[row1 + s.x0];
        ++marks[row1 + s.x1 + 1];
    }
    columnStart_.assign(total + 1, 0);
    std::vector<int> above(width, 0);  // the column counts of the row before
    for (std::size_t z = 0; z < depth; ++z) {
        int run = 0;
        for (std::size_t x = 0; x < width; ++x) {
            run += marks[z * (width + 1) + x];
            above[x] += run;
            columnStart_[z * width + x + 1] = above[x];
        }
    }
    for (std::size_t c = 1; c <= total; ++c) columnStart_[c] += columnStart_[c - 1];
    columnLeaves_.resize(static_cast<std::size_t>(columnStart_[total]));
    std::vector<int> next(columnStart_.begin(), columnStart_.end() - 1);
    for (const btQuantizedBvhNode& leaf : leaves) {
        const Span s = spanOf(leaf);
        for (std::size_t z = s.z0; z <= s.z1; ++z) {
            for (std::size_t x = s.x0; x <= s.x1; ++x) columnLeaves_[static_cast<std::size_t>(next[z * width + x]++)] = leaf;
        }
    }
}

// Writes the subtree of sorted positions [begin, end) from node index `node` on, depth first:
// a node, then its left subtree, then its right one, as Bullet's stackless walk reads them.
void PhysicsMeshBvh::BuildNode(const Sorted& sorted, int node, int begin, int end) {
    if (end - begin == 1) {
        m_quantizedContiguousNodes[node] = sorted.leaves[static_cast<std::size_t>(begin)];
        return;
    }
    const int split = SplitPosition(sorted.codes.data(), begin, end);
    const int left = node + 1;
    const int right = node + 2 * (split - begin);  // a subtree of k leaves holds 2k - 1 nodes
    BuildNode(sorted, left, begin, split);
    BuildNode(sorted, right, split, end);

    btQuantizedBvhNode& n = m_quantizedContiguousNodes[node];
    const btQuantizedBvhNode& a = m_quantizedContiguousNodes[left];
    const btQuantizedBvhNode& b = m_quantizedContiguousNodes[right];
    for (int i = 0; i < 3; ++i) {
        n.m_quantizedAabbMin[i] = std::min(a.m_quantizedAabbMin[i], b.m_quantizedAabbMin[i]);
        n.m_quantizedAabbMax[i] = std::max(a.m_quantizedAabbMax[i], b.m_quantizedAabbMax[i]);
    }
    const int escape = 2 * (end - begin) - 1;
    n.m_escapeIndexOrTriangleIndex = -escape;
    // Bullet's subtree headers (used by its cache-friendly walk and refits): the children of
    // every node too big for one 2 KiB subtree, when they fit one.
    if (escape * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES) {
        updateSubtreeHeaders(left, right);
    }
}

}  // namespace lapline
