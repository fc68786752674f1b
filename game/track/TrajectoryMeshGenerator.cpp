/*
 * Turns a trajectory's curves into the road's meshes. Regenerate checks its inputs, then walks the
 * curves row by row: GenerateVertexLine writes the vertices across the road and
 * GenerateTrianglesLine joins that row to the next. Both write through running counters into
 * arrays sized beforehand, so the sizes worked out at the start must agree with the loops. Nothing
 * is handed over until the mesh is complete, so an early return leaves the old road in place. The
 * collider gets the full mesh, and WithoutRepeatedStrips derives the drawn one from it.
 */
#include "game/track/TrajectoryMeshGenerator.h"

#include <algorithm>
#include <limits>
#include <span>
#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3Math.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/core/CoreDef.h"
#include "game/core/Section.h"
#include "game/track/Bezier.h"
#include "game/track/Trajectory.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(TrajectoryMeshGenerator)

void TrajectoryMeshGenerator::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("trajectory", trajectory);
    v("meshFilter", meshFilter);
    v("collider", collider);
    v.Method("Regenerate", [this] { Regenerate(); });
}

// Writes steps + 1 vertices, less the skipped ends, from startDx to endDx along perp, and leaves
// vIdx just past them. Height moves from heightStart to heightEnd as heightCurve's value goes from
// 0 to 1; without a curve it stays at heightStart. For startDx 5, endDx 3 and 2 steps the offsets
// are 5, 4 and 3, and skipLast drops the 3.
void TrajectoryMeshGenerator::GenerateVertexLine(std::vector<glm::vec3>& vertices, std::vector<glm::vec2>& uvs,
                                                 std::uint32_t& vIdx, const glm::vec3& center, const glm::vec3& perp,
                                                 float startDx, float endDx, int steps, float uvStart, float uvEnd,
                                                 float uvDistance, float heightStart, float heightEnd,
                                                 bool skipFirst, bool skipLast, const AnimationCurve* heightCurve) {
    if (steps < 0) return;
    // With 0 steps the only vertex is the start one; there is nothing to step over.
    const float ddx = steps > 0 ? (endDx - startDx) / static_cast<float>(steps) : 0.f;
    const float du = steps > 0 ? (uvEnd - uvStart) / static_cast<float>(steps) : 0.f;
    float dx = startDx;
    float u = uvStart;
    for (int k = 0; k <= steps; ++k, dx += ddx, u += du) {
        // A border of 0 steps has its single vertex skipped here, before the curve would be
        // evaluated at 0 / 0.
        if (skipLast && k == steps) break;
        if (skipFirst && k == 0) continue;
        const float a = heightCurve ? heightCurve->Evaluate(static_cast<float>(k) / static_cast<float>(steps)) : 0.f;
        const float height = Mathf::Lerp(heightStart, heightEnd, a);
        vertices[vIdx] = center + perp * dx + glm::vec3(0.f, 1.f, 0.f) * height;
        uvs[vIdx] = glm::vec2(u, uvDistance);
        ++vIdx;
    }
}

// triangeIdx counts triangles, not indices, hence the factor 3 below. The next row's vertices need
// not be written yet: their numbers are already known, fullLineVertexCount further on.
void TrajectoryMeshGenerator::GenerateTrianglesLine(std::vector<std::uint32_t>& triangles, std::size_t& triangeIdx,
                                                    std::uint32_t startVIdx, std::uint32_t fullLineVertexCount,
                                                    int steps) {
    const std::uint32_t f = fullLineVertexCount;
    for (int k = 0; k < steps; ++k) {
        const std::uint32_t s = startVIdx + static_cast<std::uint32_t>(k);
        std::uint32_t* t = &triangles[3 * triangeIdx];
        // Both triangles face up (+y) for a road along +z whose rows run towards +x.
        t[0] = s;
        t[1] = s + f;
        t[2] = s + 1;
        t[3] = s + f;
        t[4] = s + f + 1;
        t[5] = s + 1;
        triangeIdx += 2;
    }
}

// Only positions are compared, so rows that differ in v alone still match. Exact equality can be
// expected because the closing pass repeats the same arithmetic on the same curve.
std::shared_ptr<Mesh> TrajectoryMeshGenerator::WithoutRepeatedStrips(const std::shared_ptr<Mesh>& mesh, std::size_t N,
                                                                     int S, std::size_t W, int P, int B) {
    // Row r of pass i is row i × S + r of the mesh, and the strip between rows r and r + 1 is the
    // r-th of each submesh's triangle list. The closing pass repeats the first curve: a strip of the
    // first pass whose two rows equal, vertex for vertex, the rows S × (N − 1) further on lies
    // under a copy drawn after it, at the same depth; the copy is what the picture shows.
    const auto& v = mesh->vertices();
    // Returning for N = 0 also keeps the unsigned N − 1 below from wrapping round.
    if (N < 2 || v.empty()) return mesh;
    // With N = 4 and S = 10 this is 30: strip 0 compares rows 0 and 1 with rows 30 and 31, and
    // strip 9 compares rows 9 and 10 with 39 and 40, the last row of the mesh.
    const std::size_t repeat = (N - 1) * static_cast<std::size_t>(S);
    auto rowsEqual = [&](std::size_t a, std::size_t b) {
        return std::equal(v.begin() + static_cast<std::ptrdiff_t>(a * W), v.begin() + static_cast<std::ptrdiff_t>((a + 1) * W),
                          v.begin() + static_cast<std::ptrdiff_t>(b * W));
    };
    std::vector<bool> hidden(static_cast<std::size_t>(S), false);
    bool any = false;
    for (std::size_t r = 0; r < hidden.size(); ++r) {
        hidden[r] = rowsEqual(r, r + repeat) && rowsEqual(r + 1, r + 1 + repeat);
        any = any || hidden[r];
    }
    if (!any) return mesh;
    auto drawn = std::make_shared<Mesh>("TrajectoryMesh");
    // Every vertex is kept, so the remaining indices need no renumbering. Normals are copied, not
    // recalculated, so leaving strips out does not change the shading of their neighbours.
    drawn->SetVertices(std::span<const glm::vec3>(v));
    drawn->SetNormals(mesh->normals());
    drawn->SetUVs(mesh->uv());
    drawn->SetSubMeshCount(2);
    // Indices per strip: P quads of 6 for the piste, 2B quads of 6 for the borders. With B = 0 the
    // border list is empty, so the loop below ends at once although its step is 0.
    const std::size_t perStrip[2] = {static_cast<std::size_t>(P) * 6, static_cast<std::size_t>(B) * 12};
    for (int sub = 0; sub < 2; ++sub) {
        const auto& all = mesh->GetTriangles(sub);
        std::vector<std::uint32_t> kept;
        kept.reserve(all.size());
        const std::size_t n = perStrip[sub];
        for (std::size_t r = 0; r * n < all.size(); ++r) {
            if (r < hidden.size() && hidden[r]) continue;
            kept.insert(kept.end(), all.begin() + static_cast<std::ptrdiff_t>(r * n),
                        all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), (r + 1) * n)));
        }
        drawn->SetTriangles(std::move(kept), sub);
    }
    return drawn;
}

void TrajectoryMeshGenerator::Regenerate() {
    Section* section = GetComponentInParent<Section>(true);
    if (!section) {
        Log::Error("TrajectoryMeshGenerator " + name() + " is not on or under a Section");
        return;
    }
    const lapline::CoreDef* def = CoreDef();
    if (!def) return;
    Trajectory* path = trajectory.get();
    if (!path) {
        Log::Error("TrajectoryMeshGenerator " + name() + " has no trajectory");
        return;
    }
    const GroundDef& ground = def->groundDef;
    const int S = ground.subdivisionsCount;
    const int B = ground.borderSubdivisions;
    const int P = ground.pisteSubdivisions;
    if (S < 1 || B < 0 || P < 1) {
        Log::Error("TrajectoryMeshGenerator " + name() + ": subdivisionsCount and pisteSubdivisions must be at least 1 "
                   "and borderSubdivisions at least 0 (they are " + std::to_string(S) + ", " + std::to_string(P) +
                   ", " + std::to_string(B) + ")");
        return;
    }
    const std::size_t N = path->points.size();
    // With N = 4, S = 10, B = 3 and P = 4, W is 11 and there is room for 484 vertices, of which 41
    // rows use 451. The piste takes 960 indices, or 320 triangles.
    const std::size_t W = 2 * static_cast<std::size_t>(B) + static_cast<std::size_t>(P) + 1;
    const std::size_t vertexCount = N * W * (static_cast<std::size_t>(S) + 1);
    const std::size_t pisteIndexCount = N * static_cast<std::size_t>(P) * S * 6;
    // Indices are 32-bit, and the piste's triangle count must fit the int pisteTrianglesCount.
    if (vertexCount > std::numeric_limits<std::uint32_t>::max() ||
        pisteIndexCount / 3 > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        Log::Error("TrajectoryMeshGenerator " + name() + ": the road would have too many vertices");
        return;
    }
    // A trajectory without points passes this check: the loop below does not run, and an empty
    // mesh replaces the old one.
    if (N == 1) {
        // The first pass needs curve 0: this logs "Invalid curve index" and the old mesh stays.
        path->GetCurveIndex(0);
        return;
    }

    std::vector<glm::vec3> vertices(vertexCount, glm::vec3(0.f));
    std::vector<glm::vec2> uvs(vertexCount, glm::vec2(0.f));
    std::vector<std::uint32_t> pisteTriangles(pisteIndexCount);
    std::vector<std::uint32_t> borderTriangles(N * static_cast<std::size_t>(B) * S * 12);
    std::uint32_t vIdx = 0;
    std::size_t pisteTri = 0;
    std::size_t borderTri = 0;
    glm::vec3 previous(0.f);
    float distance = 0.f;
    const float half = section->pisteWidth * 0.5f;
    const Transform& self = *transform();
    const auto w = static_cast<std::uint32_t>(W);

    for (std::size_t i = 0; i < N; ++i) {
        const bool lastPass = i == N - 1;
        // The last pass runs over the first curve again, closing the loop.
        const std::size_t c = lastPass ? 0 : i;
        const auto curve = path->GetCurveIndex(static_cast<int>(c));
        if (!curve) return;
        const float a0 = path->GetMainPointForCurveIndex(static_cast<int>(c)).addHeight;
        const float a1 = lastPass ? 0.f : path->GetMainPointForCurveIndex(static_cast<int>(c) + 1).addHeight;
        // Later passes start at j = 1, because the row the previous pass ended on serves as their
        // first.
        const bool firstRowOfAll = i == 0 && !lastPass;
        for (int j = firstRowOfAll ? 0 : 1; j <= S; ++j) {
            const std::uint32_t rowStart = vIdx;
            const float t = (1.f / static_cast<float>(S)) * static_cast<float>(j);
            // The curve comes in world space; the mesh is built in this object's local space.
            const glm::vec3 center = self.InverseTransformPoint(Bezier::CalculateCubicBezierPoint(t, *curve));
            // The closing pass ignores addHeight. If the first curve has some, its raised border
            // rows differ from the repeated ones, and WithoutRepeatedStrips keeps those strips.
            const float extra = lastPass ? 0.f : Mathf::Lerp(a0, a1, t);
            glm::vec3 perp(-1.f, 0.f, 0.f);
            if (j >= 1) {
                const glm::vec3 n = Vector3Math::Normalize(center - previous);
                // The chord's y is dropped, so a row stays level across the road even on a slope.
                perp = Vector3Math::Normalize(glm::vec3(-n.z, 0.f, n.x));
            }
            distance += Vector3Math::Distance(previous, center);
            const float h = ground.borderMaxHeight + extra;
            // The borders leave out their inner edge vertex and share the piste's, so the surfaces
            // meet without a gap and normals are smoothed across the join.
            GenerateVertexLine(vertices, uvs, vIdx, center, perp, half + ground.borderWidth, half, B, -1.f, 0.f,
                               distance, h, 0.f, false, true, &ground.borderCurveLeft);
            GenerateVertexLine(vertices, uvs, vIdx, center, perp, half, -half, P, 0.f, 1.f, distance, 0.f, 0.f,
                               false, false, nullptr);
            // Both height curves are read from left to right across the row: 0 is the outer edge
            // on the left border but the inner edge on the right one.
            GenerateVertexLine(vertices, uvs, vIdx, center, perp, -half, -(half + ground.borderWidth), B, 1.f, 0.f,
                               distance, 0.f, h, true, false, &ground.borderCurveRight);
            previous = center;
            // The very last row has no row after it to join.
            if (lastPass && j == S) continue;
            // With B = 3 and P = 4 the left border's quads start at vertex 0 of the row, the
            // piste's at 3 and the right border's at 7, ending at vertex 10, which is W − 1.
            GenerateTrianglesLine(borderTriangles, borderTri, rowStart, w, B);
            GenerateTrianglesLine(pisteTriangles, pisteTri, rowStart + B, w, P);
            GenerateTrianglesLine(borderTriangles, borderTri, rowStart + B + P, w, B);
        }
    }

    auto mesh = std::make_shared<Mesh>("TrajectoryMesh");
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(uvs);
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles(std::move(pisteTriangles), 0);
    mesh->SetTriangles(std::move(borderTriangles), 1);
    mesh->RecalculateNormals();
    // IsOnPiste compares against this count, which works because the piste is submesh 0 and its
    // triangles come first.
    pisteTrianglesCount = static_cast<int>(pisteIndexCount / 3);
    // A new mesh every time: a mesh shared with a template or another copy is never changed here.
    if (MeshFilter* filter = meshFilter.get()) filter->sharedMesh = WithoutRepeatedStrips(mesh, N, S, W, P, B);
    else Log::Warning("TrajectoryMeshGenerator " + name() + " has no meshFilter: the road is not drawn");
    // The full mesh, not the drawn one: with strips left out, triangle indices would no longer fit
    // pisteTrianglesCount.
    if (MeshCollider* c = collider.get()) c->sharedMesh = mesh;
    else Log::Warning("TrajectoryMeshGenerator " + name() + " has no collider: nothing can drive on the road");
}

}  // namespace lapline
