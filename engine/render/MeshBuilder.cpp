/*
 * Appends primitives to shared vertex arrays and to the index list of the current submesh, then
 * copies everything into a mesh. Vertex applies the transform at once, so stored positions and
 * normals are in the transform's target space and one mesh can combine differently placed parts.
 * It pushes to all four arrays together, so a single index addresses a vertex's position, normal,
 * uv and colour. The shapes need not care about corner order, because Triangle compares each face
 * with an outward direction and turns it if needed.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/render/Mesh.h"

namespace lapline {
namespace {
constexpr float kPi = 3.14159265358979f;
// The inverse transpose keeps a normal perpendicular to its surface under uneven scaling: with
// scale (2, 1, 1), the direction (1, 1, 0) becomes (0.5, 1, 0) and is then normalised. If the
// result is too short to normalise, n is returned as given.
glm::vec3 NormalTo(const glm::mat4& xf, const glm::vec3& n) {
    glm::vec3 w = glm::transpose(glm::inverse(glm::mat3(xf))) * n;
    float len = glm::length(w);
    return len > 1e-12f ? w / len : n;
}
}  // namespace

// Asking for 3 when only submesh 0 exists creates 1, 2 and 3, and those that get no primitives
// stay empty. Negative values select 0.
void MeshBuilder::SetSubmesh(int submesh) {
    current_ = std::max(0, submesh);
    if (static_cast<std::size_t>(current_) >= submeshes_.size()) submeshes_.resize(static_cast<std::size_t>(current_) + 1);
}

std::uint32_t MeshBuilder::Vertex(const glm::mat4& xf, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv,
                                  const glm::vec4& color) {
    vertices_.push_back(glm::vec3(xf * glm::vec4(p, 1.f)));
    normals_.push_back(NormalTo(xf, n));
    uvs_.push_back(uv);
    colors_.push_back(color);
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

// The test uses the transformed positions, so a mirroring transform, which reverses the corner
// order, is corrected too. A triangle without area gives a dot product of 0 and is kept in the
// order given.
void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward) {
    const glm::vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    auto& sub = submeshes_[static_cast<std::size_t>(current_)];
    if (glm::dot(n, outward) >= 0.f) sub.insert(sub.end(), {a, b, c});
    else sub.insert(sub.end(), {a, c, b});
}

void MeshBuilder::AddBox(const glm::mat4& xf, const glm::vec3& size, const glm::vec4& color) {
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Each side has its own four vertices, 24 in all, since corners shared between sides could not
    // hold a flat normal for each. For size (2, 4, 6), the +x side has c = (1, 0, 0), du = (0, 2,
    // 0) and dv = (0, 0, 3), so i0 is (1, -2, -3) and i2 is (1, 2, 3).
    for (int a = 0; a < 3; ++a) {
        for (float sgn : {1.f, -1.f}) {
            const glm::vec3 n = axes[a] * sgn;
            const glm::vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            const glm::vec3 c = n * h;
            const glm::vec3 du = u * h, dv = v * h;
            std::uint32_t i0 = Vertex(xf, c - du - dv, n, {0, 0}, color);
            std::uint32_t i1 = Vertex(xf, c - du + dv, n, {0, 1}, color);
            std::uint32_t i2 = Vertex(xf, c + du + dv, n, {1, 1}, color);
            std::uint32_t i3 = Vertex(xf, c + du - dv, n, {1, 0}, color);
            const glm::vec3 out = NormalTo(xf, n);
            Triangle(i0, i1, i2, out);
            Triangle(i0, i2, i3, out);
        }
    }
}

void MeshBuilder::AddCylinder(const glm::mat4& xf, float radius, float height, int segments, const glm::vec4& color) {
    // With fewer than 3 segments the shape would enclose nothing, and with 2 the directions d0 and
    // d1 would be opposite, leaving d0 + d1 below with no length to normalise.
    segments = std::max(3, segments);
    const float hy = height * 0.5f;
    // Neighbouring segments repeat the vertices on their common edge with the same normals, so the
    // side still shades smoothly, while the last segment can end at u = 1 instead of wrapping back
    // to 0.
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2.f * kPi * s / segments, a1 = 2.f * kPi * (s + 1) / segments;
        const glm::vec3 d0(std::cos(a0), 0.f, std::sin(a0)), d1(std::cos(a1), 0.f, std::sin(a1));
        const float u0 = float(s) / segments, u1 = float(s + 1) / segments;
        std::uint32_t b0 = Vertex(xf, d0 * radius + glm::vec3(0, -hy, 0), d0, {u0, 0}, color);
        std::uint32_t t0 = Vertex(xf, d0 * radius + glm::vec3(0, hy, 0), d0, {u0, 1}, color);
        std::uint32_t t1 = Vertex(xf, d1 * radius + glm::vec3(0, hy, 0), d1, {u1, 1}, color);
        std::uint32_t b1 = Vertex(xf, d1 * radius + glm::vec3(0, -hy, 0), d1, {u1, 0}, color);
        const glm::vec3 out = NormalTo(xf, glm::normalize(d0 + d1));
        Triangle(b0, t0, t1, out);
        Triangle(b0, t1, b1, out);
    }
    for (float sgn : {1.f, -1.f}) {
        const glm::vec3 n(0.f, sgn, 0.f);
        const glm::vec3 out = NormalTo(xf, n);
        std::uint32_t centre = Vertex(xf, glm::vec3(0, sgn * hy, 0), n, {0.5f, 0.5f}, color);
        std::uint32_t first = 0, prev = 0;
        // The rim is added again because the caps need normals along y. The extra step at s ==
        // segments adds no vertex but reuses the first, which closes the fan: 4 segments give
        // triangles at s = 1 to 4.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.f * kPi * (s % segments) / segments;
            const glm::vec3 d(std::cos(a), 0.f, std::sin(a));
            std::uint32_t v = s == segments ? first
                                            : Vertex(xf, d * radius + glm::vec3(0, sgn * hy, 0), n,
                                                     {0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z}, color);
            if (s == 0) first = v;
            else Triangle(centre, prev, v, out);
            prev = v;
        }
    }
}

void MeshBuilder::AddCone(const glm::mat4& xf, float radius, float height, int segments, const glm::vec4& color) {
    segments = std::max(3, segments);
    // The side's normal leans upwards by radius / height: radius 1 and height 2 give 0.5, so the
    // normal is about 0.894 outwards and 0.447 up. The lower limit on height avoids dividing by
    // zero.
    const float slope = radius / std::max(height, 1e-6f);
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2.f * kPi * s / segments, a1 = 2.f * kPi * (s + 1) / segments, am = (a0 + a1) * 0.5f;
        const glm::vec3 d0(std::cos(a0), 0.f, std::sin(a0)), d1(std::cos(a1), 0.f, std::sin(a1)),
            dm(std::cos(am), 0.f, std::sin(am));
        auto sideNormal = [&](const glm::vec3& d) { return glm::normalize(d + glm::vec3(0.f, slope, 0.f)); };
        std::uint32_t b0 = Vertex(xf, d0 * radius, sideNormal(d0), {float(s) / segments, 0}, color);
        std::uint32_t b1 = Vertex(xf, d1 * radius, sideNormal(d1), {float(s + 1) / segments, 0}, color);
        // Each segment gets its own apex vertex, with the normal and u of the segment's middle,
        // because no single normal at the tip would suit all sides.
        std::uint32_t apex = Vertex(xf, glm::vec3(0, height, 0), sideNormal(dm), {(s + 0.5f) / segments, 1}, color);
        Triangle(b0, apex, b1, NormalTo(xf, sideNormal(dm)));
    }
    const glm::vec3 down(0.f, -1.f, 0.f);
    std::uint32_t centre = Vertex(xf, glm::vec3(0.f), down, {0.5f, 0.5f}, color);
    std::uint32_t first = 0, prev = 0;
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.f * kPi * (s % segments) / segments;
        const glm::vec3 d(std::cos(a), 0.f, std::sin(a));
        std::uint32_t v = s == segments ? first : Vertex(xf, d * radius, down, {0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z}, color);
        if (s == 0) first = v;
        else Triangle(centre, prev, v, NormalTo(xf, down));
        prev = v;
    }
}

void MeshBuilder::AddSphere(const glm::mat4& xf, float radius, int slices, int stacks, const glm::vec4& color) {
    slices = std::max(3, slices);
    // With a single stack, both pole tests below would fail and no triangle would be made.
    stacks = std::max(2, stacks);
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    for (int j = 0; j <= stacks; ++j) {
        const float phi = kPi * j / stacks;  // from the top
        // The last column repeats the first one's positions with u = 1, so the texture does not
        // run backwards across the seam: 4 slices and 2 stacks give 3 rows of 5 vertices.
        for (int i = 0; i <= slices; ++i) {
            const float th = 2.f * kPi * i / slices;
            const glm::vec3 d(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            Vertex(xf, d * radius, d, {float(i) / slices, 1.f - float(j) / stacks}, color);
        }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(slices + 1);
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            const std::uint32_t a = base + j * row + i, b = a + 1, c = a + row, d = c + 1;
            const glm::vec3 centre = glm::vec3(xf * glm::vec4(0, 0, 0, 1));
            // The stored vertices are already transformed, so the centre must be too; the
            // difference points outwards from the sphere.
            const glm::vec3 mid = (vertices_[a] + vertices_[b] + vertices_[c] + vertices_[d]) * 0.25f - centre;
            // At the top row a and b both lie on the pole, and at the bottom row c and d do, so
            // the triangle using both would have no area and is left out.
            if (j > 0) Triangle(a, b, d, mid);
            if (j < stacks - 1) Triangle(a, d, c, mid);
        }
    }
}

void MeshBuilder::AddPlane(const glm::mat4& xf, float width, float depth, int cellsX, int cellsZ, const glm::vec4& color) {
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    const glm::vec3 up(0.f, 1.f, 0.f);
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    for (int z = 0; z <= cellsZ; ++z) {
        for (int x = 0; x <= cellsX; ++x) {
            const float u = float(x) / cellsX, v = float(z) / cellsZ;
            Vertex(xf, glm::vec3((u - 0.5f) * width, 0.f, (v - 0.5f) * depth), up, {u, v}, color);
        }
    }
    const glm::vec3 out = NormalTo(xf, up);
    const std::uint32_t row = static_cast<std::uint32_t>(cellsX + 1);
    for (int z = 0; z < cellsZ; ++z) {
        for (int x = 0; x < cellsX; ++x) {
            // base skips vertices of earlier primitives. With cellsX = 2, the row length is 3, so
            // the cell at x = 1, z = 0 has its corners at base + 1, 2, 4 and 5.
            const std::uint32_t a = base + z * row + x, b = a + 1, c = a + row, d = c + 1;
            Triangle(a, c, d, out);
            Triangle(a, d, b, out);
        }
    }
}

void MeshBuilder::AddQuad(const glm::mat4& xf, float width, float height, const glm::vec4& color) {
    const glm::vec3 n(0.f, 0.f, -1.f);
    const float hw = width * 0.5f, hh = height * 0.5f;
    std::uint32_t a = Vertex(xf, {-hw, -hh, 0}, n, {0, 0}, color);
    std::uint32_t b = Vertex(xf, {-hw, hh, 0}, n, {0, 1}, color);
    std::uint32_t c = Vertex(xf, {hw, hh, 0}, n, {1, 1}, color);
    std::uint32_t d = Vertex(xf, {hw, -hh, 0}, n, {1, 0}, color);
    const glm::vec3 out = NormalTo(xf, n);
    Triangle(a, b, c, out);
    Triangle(a, c, d, out);
}

// Positions go in first, because the mesh checks attribute lengths and indices against them. The
// data is copied and the builder keeps its own, so more primitives can be added and a larger mesh
// built afterwards.
void MeshBuilder::Build(Mesh& out) const {
    out.Clear();
    out.SetVertices(vertices_);
    out.SetNormals(normals_);
    out.SetUVs(uvs_);
    out.SetColors(colors_);
    out.SetSubMeshCount(static_cast<int>(submeshes_.size()));
    for (std::size_t s = 0; s < submeshes_.size(); ++s) out.SetTriangles(submeshes_[s], static_cast<int>(s));
}

// name must not be null, as it is turned into a std::string.
std::shared_ptr<Mesh> MeshBuilder::ToMesh(const char* name) const {
    auto mesh = std::make_shared<Mesh>(name);
    Build(*mesh);
    return mesh;
}

}  // namespace lapline
