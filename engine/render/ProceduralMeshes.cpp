/*
 * Builds each shape by filling a fresh MeshBuilder with parts, each given a transform and a vertex
 * colour, and turning the result into one named mesh. The basic shapes are a single white part
 * under an identity transform; the car joins many placed, coloured parts into one mesh.
 */
#include "engine/render/ProceduralMeshes.h"

#include <glm/ext/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"

namespace lapline {
namespace {
const glm::vec4 kWhite(1.f);
glm::mat4 At(float x, float y, float z) { return glm::translate(glm::mat4(1.f), glm::vec3(x, y, z)); }
}  // namespace

std::shared_ptr<Mesh> ProceduralMeshes::Box(const glm::vec3& size) {
    MeshBuilder b;
    b.AddBox(glm::mat4(1.f), size, kWhite);
    return b.ToMesh("Box");
}

std::shared_ptr<Mesh> ProceduralMeshes::Cylinder(float radius, float height, int segments) {
    MeshBuilder b;
    b.AddCylinder(glm::mat4(1.f), radius, height, segments, kWhite);
    return b.ToMesh("Cylinder");
}

std::shared_ptr<Mesh> ProceduralMeshes::Cone(float radius, float height, int segments) {
    MeshBuilder b;
    b.AddCone(glm::mat4(1.f), radius, height, segments, kWhite);
    return b.ToMesh("Cone");
}

std::shared_ptr<Mesh> ProceduralMeshes::Sphere(float radius, int slices, int stacks) {
    MeshBuilder b;
    b.AddSphere(glm::mat4(1.f), radius, slices, stacks, kWhite);
    return b.ToMesh("Sphere");
}

std::shared_ptr<Mesh> ProceduralMeshes::Plane(float width, float depth, int cells) {
    MeshBuilder b;
    b.AddPlane(glm::mat4(1.f), width, depth, cells, cells, kWhite);
    return b.ToMesh("Plane");
}

std::shared_ptr<Mesh> ProceduralMeshes::Quad(float width, float height) {
    MeshBuilder b;
    b.AddQuad(glm::mat4(1.f), width, height, kWhite);
    return b.ToMesh("Quad");
}

std::shared_ptr<Mesh> ProceduralMeshes::Car(const glm::vec4& color) {
    const glm::vec4 glass(0.12f, 0.15f, 0.2f, 1.f);
    const glm::vec4 tyre(0.07f, 0.07f, 0.07f, 1.f);
    const glm::vec4 head(1.f, 0.95f, 0.7f, 1.f);
    const glm::vec4 tail(0.85f, 0.05f, 0.05f, 1.f);
    MeshBuilder b;
    b.AddBox(At(0.f, 2.5f, 0.f), {8.f, 2.6f, 16.f}, color);        // body, y 1.2 .. 3.8
    b.AddBox(At(0.f, 4.9f, -1.5f), {6.6f, 2.2f, 7.f}, glass);      // cabin, y 3.8 .. 6.0
    b.AddBox(At(0.f, 6.2f, -1.7f), {6.2f, 0.4f, 5.6f}, color);     // roof
    // Cylinders stand along y, so a quarter turn about z lays the wheel axis along x. It is the
    // right-hand factor below: each wheel turns about its own centre, then moves into place.
    const glm::mat4 wheelAxisX = glm::rotate(glm::mat4(1.f), glm::radians(90.f), glm::vec3(0.f, 0.f, 1.f));
    for (float x : {-3.5f, 3.5f}) {
        // The centre height equals the radius, so tyres touch y = 0; their outer faces reach x =
        // 3.5 + 0.7 = 4.2.
        for (float z : {-5.2f, 5.2f}) b.AddCylinder(At(x, 1.7f, z) * wheelAxisX, 1.7f, 1.4f, 16, tyre);
    }
    for (float x : {-2.6f, 2.6f}) {
        // The body ends at z = 8 and a lamp spans 7.95 to 8.15, so no lamp face lies in the body's
        // end face, where the two would flicker.
        b.AddBox(At(x, 3.0f, 8.05f), {1.6f, 0.6f, 0.2f}, head);
        b.AddBox(At(x, 3.0f, -8.05f), {1.6f, 0.6f, 0.2f}, tail);
    }
    return b.ToMesh("Car");
}

}  // namespace lapline
