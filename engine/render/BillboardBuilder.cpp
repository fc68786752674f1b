/*
 * Sorts particles by distance from the camera, expands each into four corners and two triangles,
 * and hands the finished arrays to the mesh as one submesh. The arrays are members that are
 * cleared but keep their capacity, so repeated builds seldom allocate.
 */
#include "engine/render/BillboardBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

namespace lapline {

void BillboardBuilder::Build(std::span<const Billboard> items, const glm::vec3& cameraPosition,
                             const glm::vec3& cameraRight, const glm::vec3& cameraUp, Mesh& out) {
    const std::size_t n = items.size();
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0u);
    depth_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 d = items[i].position - cameraPosition;
        // The squared distance gives the same order as the distance and saves a square root.
        depth_[i] = glm::dot(d, d);
    }
    // Indices are sorted because the items are read-only; equal depths may come out in either
    // order.
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) { return depth_[a] > depth_[b]; });

    const glm::vec3 toCamera = glm::normalize(glm::cross(cameraUp, cameraRight));  // -forward (left-handed)
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    indices_.clear();
    for (std::uint32_t idx : order_) {
        const Billboard& b = items[idx];
        const float h = b.size * 0.5f;
        const float c = std::cos(b.rotation), s = std::sin(b.rotation);
        // Half-edge vectors turned by the rotation: at zero, with size 2, they are exactly
        // cameraRight and cameraUp.
        const glm::vec3 r = (cameraRight * c + cameraUp * s) * h;
        const glm::vec3 u = (cameraUp * c - cameraRight * s) * h;
        const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
        // Bottom-left, top-left, top-right, bottom-right: the uvs and indices below depend on this
        // order.
        vertices_.insert(vertices_.end(), {b.position - r - u, b.position - r + u, b.position + r + u, b.position + r - u});
        uvs_.insert(uvs_.end(), {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}});
        for (int k = 0; k < 4; ++k) {
            colors_.push_back(b.color);
            normals_.push_back(toCamera);
        }
        // The second quad has base 4 and gives 4, 5, 6 and 4, 6, 7.
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    out.SetVertices(vertices_);
    out.SetNormals(normals_);
    out.SetUVs(uvs_);
    out.SetColors(colors_);
    out.SetSubMeshCount(1);
    out.SetTriangles(indices_, 0);
}

}  // namespace lapline
