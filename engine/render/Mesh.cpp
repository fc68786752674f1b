/*
 * Keeps vertex arrays and submesh index lists consistent with each other while they are edited.
 * The vertex count is the reference: replacing the positions discards whatever no longer matches,
 * and the other setters check their input against that count before they store it. Successful
 * edits end in Changed(), so a reader that remembers id() and version() can tell whether its copy
 * is stale. Code that walks the indices relies on these checks and does no bounds tests of its
 * own.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"

namespace lapline {
namespace {
// The atomic counter gives meshes built on different threads different ids. It starts at 1, so 0
// is not handed out.
std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
const std::vector<std::uint32_t>& EmptyIndices() {
    static const std::vector<std::uint32_t> empty;
    return empty;
}
}  // namespace

// Starts with one empty submesh, which SetSubMeshCount and Clear also preserve, so submesh 0 can
// be read on a mesh that has no data yet.
Mesh::Mesh() : submeshes_(1), id_(NextMeshId()), token_(std::make_shared<int>(0)) {}

Mesh::Mesh(std::string meshName) : Mesh() { name = std::move(meshName); }

// A copy is a new, unnamed asset: it must not pass for the content it came from.
Mesh::Mesh(const Mesh& other)
    : Asset(), name(other.name), vertices_(other.vertices_), normals_(other.normals_), uv_(other.uv_),
      colors_(other.colors_), submeshes_(other.submeshes_), bounds_(other.bounds_), id_(NextMeshId()),
      token_(std::make_shared<int>(0)) {}

// id_ and token_ are kept, because this is still the same mesh to anyone caching it; the version
// bump is what tells them that the contents differ. The other mesh's version is not taken over, as
// it counts that mesh's edits.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    vertices_ = other.vertices_;
    normals_ = other.normals_;
    uv_ = other.uv_;
    colors_ = other.colors_;
    submeshes_ = other.submeshes_;
    bounds_ = other.bounds_;
    Changed();
    return *this;
}

Mesh::~Mesh() = default;

// Zero passes whatever the vertex count is, which is how a caller removes an attribute: SetNormals
// with an empty span clears the normals.
bool Mesh::FitsVertices(std::size_t n, const char* what) const {
    if (n == 0 || n == vertices_.size()) return true;
    Log::Error("Mesh '" + name + "': " + std::to_string(n) + " " + what + " given for " +
               std::to_string(vertices_.size()) + " vertices; ignored");
    return false;
}

// Only lengths are compared, so attributes survive when new positions have the same count, and
// normals then need RecalculateNormals if the shape changed. A submesh is emptied as a whole:
// going from 4 vertices to 3 clears {0, 1, 2, 0, 2, 3}, although its first triangle would still
// fit. The number of submeshes does not change.
void Mesh::DropWhatNoLongerFits() {
    const std::size_t n = vertices_.size();
    if (normals_.size() != n) normals_.clear();
    if (uv_.size() != n) uv_.clear();
    if (colors_.size() != n) colors_.clear();
    for (auto& sub : submeshes_) {
        bool outside = std::any_of(sub.begin(), sub.end(), [n](std::uint32_t i) { return i >= n; });
        if (outside) sub.clear();
    }
}

void Mesh::SetVertices(std::span<const glm::vec3> v) {
    vertices_.assign(v.begin(), v.end());
    DropWhatNoLongerFits();
    RecalculateBounds();
    Changed();
}

void Mesh::SetVertices(std::vector<glm::vec3>&& v) {
    vertices_ = std::move(v);
    DropWhatNoLongerFits();
    RecalculateBounds();
    Changed();
}

void Mesh::SetNormals(std::span<const glm::vec3> n) {
    if (!FitsVertices(n.size(), "normals")) return;
    normals_.assign(n.begin(), n.end());
    Changed();
}

void Mesh::SetUVs(std::span<const glm::vec2> uv) {
    if (!FitsVertices(uv.size(), "uvs")) return;
    uv_.assign(uv.begin(), uv.end());
    Changed();
}

void Mesh::SetColors(std::span<const glm::vec4> c) {
    if (!FitsVertices(c.size(), "colours")) return;
    colors_.assign(c.begin(), c.end());
    Changed();
}

void Mesh::SetSubMeshCount(int count) {
    submeshes_.resize(static_cast<std::size_t>(std::max(1, count)));
    Changed();
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount()) {
        Log::Error("Mesh '" + name + "': no submesh " + std::to_string(submesh) + " (it has " +
                   std::to_string(subMeshCount()) + ")");
        return EmptyIndices();
    }
    return submeshes_[static_cast<std::size_t>(submesh)];
}

// An index equal to the count is allowed, as it means appending: with 2 submeshes, 0 to 2 pass and
// 3 is refused. The whole list is checked before the caller changes anything, so a refused call
// adds no submesh.
bool Mesh::IndicesValid(std::span<const std::uint32_t> indices, int submesh) const {
    if (submesh < 0 || submesh > subMeshCount()) {
        Log::Error("Mesh '" + name + "': cannot set submesh " + std::to_string(submesh) + " (it has " +
                   std::to_string(subMeshCount()) + ")");
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh '" + name + "': " + std::to_string(indices.size()) +
                   " indices is not a whole number of triangles; ignored");
        return false;
    }
    const std::size_t n = vertices_.size();
    for (std::uint32_t i : indices) {
        if (i >= n) {
            Log::Error("Mesh '" + name + "': index " + std::to_string(i) + " is out of range for " +
                       std::to_string(n) + " vertices; ignored");
            return false;
        }
    }
    return true;
}

void Mesh::SetTriangles(std::span<const std::uint32_t> indices, int submesh) {
    if (!IndicesValid(indices, submesh)) return;
    if (submesh == subMeshCount()) submeshes_.emplace_back();
    submeshes_[static_cast<std::size_t>(submesh)].assign(indices.begin(), indices.end());
    Changed();
}

// The indices are moved only after they pass the checks; on failure the caller's vector keeps its
// contents.
void Mesh::SetTriangles(std::vector<std::uint32_t>&& indices, int submesh) {
    if (!IndicesValid(indices, submesh)) return;
    if (submesh == subMeshCount()) submeshes_.emplace_back();
    submeshes_[static_cast<std::size_t>(submesh)] = std::move(indices);
    Changed();
}

std::vector<std::uint32_t> Mesh::triangles() const {
    std::vector<std::uint32_t> all;
    all.reserve(static_cast<std::size_t>(TriangleCount()) * 3);
    for (const auto& sub : submeshes_) all.insert(all.end(), sub.begin(), sub.end());
    return all;
}

int Mesh::TriangleCount() const {
    std::size_t n = 0;
    for (const auto& sub : submeshes_) n += sub.size() / 3;
    return static_cast<int>(n);
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> sums(vertices_.size(), glm::vec3(0.f));
    for (const auto& sub : submeshes_) {
        for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
            const glm::vec3& a = vertices_[sub[t]];
            const glm::vec3& b = vertices_[sub[t + 1]];
            const glm::vec3& c = vertices_[sub[t + 2]];
            // Unnormalised: its length is twice the triangle's area, which weights the sum.
            glm::vec3 n = glm::cross(b - a, c - a);
            sums[sub[t]] += n;
            sums[sub[t + 1]] += n;
            sums[sub[t + 2]] += n;
        }
    }
    for (auto& n : sums) {
        float len = glm::length(n);
        // The sum is near zero when a vertex has no triangles, only degenerate ones, or faces that
        // cancel out; dividing by that length would give unusable normals.
        n = len > 1e-12f ? n / len : glm::vec3(0.f, 1.f, 0.f);
    }
    normals_ = std::move(sums);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box when the mesh
    // lies away from it.
    glm::vec3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

// The name, id and lifetime token stay, so this remains the same mesh to caches, with a newer
// version.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    submeshes_.assign(1, {});
    bounds_ = Bounds();
    Changed();
}

}  // namespace lapline
