#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/Asset.h"
#include "engine/render/Bounds.h"

namespace lapline {

// Geometry on the CPU: vertex positions with optional normals, UVs and colours (each either empty
// or one per vertex), and one or more submeshes of triangle indices (three per triangle). Render
// back ends and mesh colliders read it; every change bumps version() so their copies rebuild.
//
// Set the vertices first: when their count changes, attribute arrays of the old length and
// submeshes with indices past the new count are dropped, so the mesh never refers outside itself.
// Setters that are given data that does not fit log an error and change nothing.
// As an asset, a mesh is named by a content path (see BuiltinAssets for the procedural ones).
class Mesh : public Asset {
public:
    Mesh();
    explicit Mesh(std::string meshName);
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh() override;

    std::string name;

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uv() const { return uv_; }
    const std::vector<glm::vec4>& colors() const { return colors_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Also recalculates the bounds.
    void SetVertices(std::span<const glm::vec3> v);
    void SetVertices(std::vector<glm::vec3>&& v);
    void SetNormals(std::span<const glm::vec3> n);
    void SetUVs(std::span<const glm::vec2> uv);
    void SetColors(std::span<const glm::vec4> c);

    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    // Grows with empty submeshes or drops the last ones; at least one submesh always exists.
    void SetSubMeshCount(int count);
    // Indices of one submesh; an empty list (and an error) for a submesh that does not exist.
    const std::vector<std::uint32_t>& GetTriangles(int submesh) const;
    // Sets a submesh's indices, growing the submesh count when `submesh` is the next one.
    void SetTriangles(std::span<const std::uint32_t> indices, int submesh = 0);
    void SetTriangles(std::vector<std::uint32_t>&& indices, int submesh = 0);
    // All submeshes' indices, in submesh order.
    std::vector<std::uint32_t> triangles() const;
    // Triangles over all submeshes.
    int TriangleCount() const;

    // Smooth vertex normals: the area-weighted sum of the normals of the triangles that use each
    // vertex (front faces are clockwise seen from the front, so a triangle's normal is
    // cross(b - a, c - a)). Vertices used by no triangle get (0, 1, 0).
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    // Removes all vertex data and indices (one empty submesh remains).
    void Clear();

    // Unique in the run; never reused, so back ends can key their copies by it.
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    // Expires when the mesh is destroyed: lets caches drop their copies of dead meshes.
    std::weak_ptr<const void> lifetimeToken() const { return token_; }

private:
    void Changed() { ++version_; }
    bool FitsVertices(std::size_t n, const char* what) const;
    bool IndicesValid(std::span<const std::uint32_t> indices, int submesh) const;
    void DropWhatNoLongerFits();

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<glm::vec4> colors_;
    std::vector<std::vector<std::uint32_t>> submeshes_;
    Bounds bounds_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    std::shared_ptr<const int> token_;
};

}  // namespace lapline
