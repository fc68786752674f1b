/*
 * Builds the procedural meshes and checks their geometry: extents, winding, normals, vertex counts
 * and colours. The tests share one winding rule: the cross product of a triangle's first and
 * second edge from its first corner points to the side it is seen from. Convex solids compare that
 * direction with the way out from the centre, flat shapes with a fixed axis.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/ProceduralMeshes.h"

namespace lapline {
namespace {

struct ShapeCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    glm::vec3 size;
};

// Convex shapes: every triangle, wound clockwise from outside, faces away from the centre,
// and every vertex normal agrees with its triangles. Culling relies on this.
TEST(ProceduralMeshes, ConvexShapesFaceOutwardWithTheirSizes) {
    // The expected sizes are full extents, so a radius counts twice: the cylinder of radius 0.5
    // and height 2 measures 1 × 2 × 1.
    const ShapeCase cases[] = {
        {"box", [] { return ProceduralMeshes::Box({2.f, 4.f, 6.f}); }, {2.f, 4.f, 6.f}},
        {"cylinder", [] { return ProceduralMeshes::Cylinder(0.5f, 2.f, 24); }, {1.f, 2.f, 1.f}},
        {"cone", [] { return ProceduralMeshes::Cone(1.f, 3.f, 16); }, {2.f, 3.f, 2.f}},
        {"sphere", [] { return ProceduralMeshes::Sphere(0.5f, 24, 16); }, {1.f, 1.f, 1.f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        // The centre of the bounds lies inside each of these convex shapes, so an outward face has
        // it behind its plane.
        const glm::vec3 centre = mesh->bounds().center;
        EXPECT_NEAR(glm::distance(mesh->bounds().size(), c.size), 0.f, 1e-4f);
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto tri = mesh->triangles();
        ASSERT_EQ(n.size(), v.size());
        for (std::size_t t = 0; t < tri.size(); t += 3) {
            const glm::vec3 a = v[tri[t]], b = v[tri[t + 1]], cc = v[tri[t + 2]];
            const glm::vec3 face = glm::cross(b - a, cc - a);
            // The strict comparison also rejects triangles without area, whose cross product is
            // zero.
            ASSERT_GT(glm::dot(face, (a + b + cc) / 3.f - centre), 0.f) << "triangle " << t / 3;
            // Only the same side is asked for, since smooth normals on a curved surface lean away
            // from the flat face.
            for (int k = 0; k < 3; ++k) ASSERT_GT(glm::dot(face, n[tri[t + k]]), 0.f);
        }
    }
}

TEST(ProceduralMeshes, PlaneFacesUpAndQuadFacesMinusZ) {
    // Four divisions a side give 5 × 5 = 25 vertices and 4 × 4 × 2 = 32 triangles.
    auto plane = ProceduralMeshes::Plane(10.f, 20.f, 4);
    EXPECT_EQ(plane->vertexCount(), 25);
    EXPECT_EQ(plane->TriangleCount(), 32);
    auto quad = ProceduralMeshes::Quad(2.f, 1.f);
    for (auto [mesh, up] : {std::pair{plane, glm::vec3(0, 1, 0)}, std::pair{quad, glm::vec3(0, 0, -1)}}) {
        const auto& v = mesh->vertices();
        const auto tri = mesh->triangles();
        for (std::size_t t = 0; t < tri.size(); t += 3) {
            // For example, edges (0,0,1) and (1,0,1) give (0,1,0), which faces up.
            EXPECT_GT(glm::dot(glm::cross(v[tri[t + 1]] - v[tri[t]], v[tri[t + 2]] - v[tri[t]]), up), 0.f);
        }
    }
}

TEST(ProceduralMeshes, CarIsEightWideSixteenLongOnTheGroundFacingPlusZ) {
    const glm::vec4 red(1, 0, 0, 1);
    auto car = ProceduralMeshes::Car(red);
    const Bounds b = car->bounds();
    EXPECT_GE(b.size().x, 8.f);
    EXPECT_LE(b.size().x, 9.f);
    EXPECT_NEAR(b.size().z, 16.2f, 0.11f);
    EXPECT_NEAR(b.min().y, 0.f, 1e-4f);
    ASSERT_EQ(car->colors().size(), car->vertices().size());
    // Body colour present; headlights (yellowish white) only at the front.
    bool hasBody = false;
    for (std::size_t i = 0; i < car->colors().size(); ++i) {
        const glm::vec4 c = car->colors()[i];
        // Exact equality is meant: the body colour must reach the vertices unchanged. Red has no
        // green, so it never passes the headlight test below.
        if (c == red) hasBody = true;
        if (c.r > 0.9f && c.g > 0.9f && c.b < 0.8f) {
            EXPECT_GT(car->vertices()[i].z, 7.9f);
        }
    }
    EXPECT_TRUE(hasBody);
}

}  // namespace
}  // namespace lapline
