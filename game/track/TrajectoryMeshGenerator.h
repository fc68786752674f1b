#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/core/CoreBehaviour.h"

namespace lapline {

class AnimationCurve;
class Mesh;
class MeshCollider;
class MeshFilter;
class Trajectory;

// Builds a section's road from its trajectory: a piste of the section's pisteWidth flanked by
// raised borders, one mesh in the generator's local space with two submeshes (0: piste,
// 1: borders), driven on through `collider` and shown by `meshFilter` (the same vertices, without
// the strips of the first curve that the closing pass draws again on top of them).
//
// Layout: rows of W = 2B + P + 1 vertices across the road (B left-border vertices from the outer
// edge inwards, P + 1 piste vertices from left to right, B right-border vertices outwards), one
// row per 1/S of each curve. A trajectory of N points gets N passes: one per curve, then the first
// curve again to close the loop, N × S + 1 rows in all. The vertex list has room for N × (S + 1)
// rows; the N − 1 rows past the generated ones stay at the origin and no triangle uses them.
// u runs −1 → 0 across the left border, 0 → 1 across the piste, 1 → 0 across the right border;
// v is the distance along the centre line. Each row's direction is the chord from the previous
// row's centre ("left" is the side its perpendicular (−n.z, 0, n.x) points to); the very first
// row lies across the x axis.
class TrajectoryMeshGenerator : public CoreBehaviour {
    LAPLINE_COMPONENT(TrajectoryMeshGenerator, CoreBehaviour)
public:
    Ref<Trajectory> trajectory;
    Ref<MeshFilter> meshFilter;
    Ref<MeshCollider> collider;
    // Piste triangles of the last generated mesh (run time).
    int pisteTrianglesCount = 0;

    void Fields(FieldVisitor& v) override;

    // Builds a new mesh and gives it to `collider` and (drawn) to `meshFilter`. On an error (no section
    // above, no definitions, a trajectory of one point, bad subdivisions) it is logged and the
    // previous mesh stays.
    void Regenerate();
    // True for a triangle index (over the mesh's triangles, piste first) that lies on the piste.
    // A negative index (a hit that is not on a mesh triangle) is not on the piste.
    bool IsOnPiste(int triangleIdx) const { return triangleIdx >= 0 && triangleIdx < pisteTrianglesCount; }

private:
    static void GenerateVertexLine(std::vector<glm::vec3>& vertices, std::vector<glm::vec2>& uvs,
                                   std::uint32_t& vIdx, const glm::vec3& center, const glm::vec3& perp,
                                   float startDx, float endDx, int steps, float uvStart, float uvEnd,
                                   float uvDistance, float heightStart, float heightEnd, bool skipFirst,
                                   bool skipLast, const AnimationCurve* heightCurve);
    static void GenerateTrianglesLine(std::vector<std::uint32_t>& triangles, std::size_t& triangeIdx,
                                      std::uint32_t startVIdx, std::uint32_t fullLineVertexCount, int steps);
    // The mesh to draw: `mesh` itself, or a copy without the first pass's strips that the closing
    // pass repeats exactly (each pixel of them would be shaded twice, the second time for the
    // picture).
    static std::shared_ptr<Mesh> WithoutRepeatedStrips(const std::shared_ptr<Mesh>& mesh, std::size_t N, int S,
                                                       std::size_t W, int P, int B);
};

}  // namespace lapline
