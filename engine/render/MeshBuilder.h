#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace lapline {

class Mesh;

// Assembles a mesh from solid primitives, each placed by a transform and given a vertex colour.
// Every triangle is wound clockwise seen from outside (the engine's front faces).
class MeshBuilder {
public:
    // Later primitives go into this submesh (created on demand).
    void SetSubmesh(int submesh);

    // Box of `size` centred on the transform's origin; one flat face per side.
    void AddBox(const glm::mat4& xf, const glm::vec3& size, const glm::vec4& color);
    // Cylinder along y, centred, with caps.
    void AddCylinder(const glm::mat4& xf, float radius, float height, int segments, const glm::vec4& color);
    // Cone along y: base disc at y = 0, apex at y = height.
    void AddCone(const glm::mat4& xf, float radius, float height, int segments, const glm::vec4& color);
    void AddSphere(const glm::mat4& xf, float radius, int slices, int stacks, const glm::vec4& color);
    // Grid in the x–z plane facing up, centred, uv 0..1 across it.
    void AddPlane(const glm::mat4& xf, float width, float depth, int cellsX, int cellsZ, const glm::vec4& color);
    // A quad in the x–y plane showing its front to -z (to a camera looking along +z).
    void AddQuad(const glm::mat4& xf, float width, float height, const glm::vec4& color);

    void Build(Mesh& out) const;
    std::shared_ptr<Mesh> ToMesh(const char* name) const;

private:
    std::uint32_t Vertex(const glm::mat4& xf, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv,
                         const glm::vec4& color);
    // Appends a triangle, swapping two corners when needed so it faces `outward` (world space).
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward);

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<glm::vec4> colors_;
    std::vector<std::vector<std::uint32_t>> submeshes_{1};
    int current_ = 0;
};

}  // namespace lapline
