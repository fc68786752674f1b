#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include <LinearMath/btVector3.h>

#include "engine/physics/PhysicsTypes.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace lapline {

class PhysicsMeshBvh;
struct PhysicsRayTriangle;
class PhysicsTriangleInfoMap;

// A triangle mesh ready for collision, built once per (mesh, scale) and shared by every body
// that uses it. The scale is baked into a copy of the vertices, and the winding is flipped when
// the scale mirrors, so that the triangles keep facing outwards: Bullet's local scaling would
// turn a mirrored mesh inside out (back faces up, internal-edge data wrong). All triangles sit in
// one Bullet part in the order given, so a hit's triangle index counts over the whole mesh. The
// internal-edge data stops bodies sliding across the mesh from bumping on the shared edges.
// A game's road is rebuilt during a frame: the tree comes from our own near-linear builder, and
// each triangle's edge data is computed at its first edge contact; both fill Bullet's own
// structures, which Bullet then uses as usual.
class PhysicsMeshShape {
public:
    // `indices` holds three vertex indices per triangle (at least one, at most
    // PhysicsMeshBvh::kMaxTriangles), already checked by the caller.
    PhysicsMeshShape(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices,
                     glm::vec3 scale);
    ~PhysicsMeshShape();
    PhysicsMeshShape(const PhysicsMeshShape&) = delete;
    PhysicsMeshShape& operator=(const PhysicsMeshShape&) = delete;

    btBvhTriangleMeshShape* Shape() const { return shape_.get(); }
    glm::vec3 Scale() const { return scale_; }
    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }

    // The closest hit of the segment from `from` to `to` (in the shape's space) with a
    // triangle, as Bullet's ray test against the shape finds it (same triangle test, same
    // flags): the fraction of the segment, the triangle's normal and index. `hint`, a triangle
    // hit by an earlier ray nearby (or -1), is tried first, so that the tree is only walked
    // over the part of the segment before that hit. With a cache (kept by the caller between
    // casts of nearby rays), the triangles near the ray come from it while the ray lies in its
    // box, and it is filled again from the tree when the ray has left it: same result, no walk.
    bool Raycast(const btVector3& from, const btVector3& to, unsigned int flags, int hint, float& fraction,
                 btVector3& normal, int& triangle, PhysicsRayCache* cache = nullptr) const;
    // Unique among all mesh shapes made by this process: names this one in a PhysicsRayCache.
    std::uint64_t Serial() const { return serial_; }

    // Installs Bullet's global contact-added callback that corrects contacts on internal edges
    // of meshes (bodies carrying meshes set CF_CUSTOM_MATERIAL_CALLBACK to ask for it).
    static void InstallInternalEdgeCallback();

private:
    const PhysicsRayTriangle& RayTriangle(int triangle) const;
    const PhysicsRayTriangle& MakeRayTriangle(int triangle) const;
    void FillRayCache(PhysicsRayCache& cache, const btVector3& from, const btVector3& to, const unsigned short* qlo,
                      const unsigned short* qhi) const;

    std::uint64_t serial_;
    glm::vec3 scale_;
    std::vector<float> vertices_;
    std::vector<int> indices_;
    // Per triangle, what the ray test reads, made at the first ray that tests the triangle (a
    // game's rays meet few of a road's triangles; the road is rebuilt during a frame).
    mutable std::unique_ptr<PhysicsRayTriangle[]> rayTriangles_;
    mutable std::vector<std::uint64_t> rayTrianglesMade_;  // one bit per triangle
    std::unique_ptr<btTriangleIndexVertexArray> array_;
    std::unique_ptr<PhysicsMeshBvh> bvh_;
    std::unique_ptr<PhysicsTriangleInfoMap> edgeInfo_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;  // uses the three above: goes first
};

}  // namespace lapline
