#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace lapline {

class Mesh;

// Builds camera-facing quads (particles) into one mesh, farthest first so alpha blending within
// the mesh composes correctly. Keeps its scratch buffers between builds.
class BillboardBuilder {
public:
    struct Billboard {
        glm::vec3 position;
        float size;          // edge length in world units
        float rotation;      // radians, about the view axis
        glm::vec4 color;
    };

    // `cameraRight` / `cameraUp` are the camera's world axes; quads are clockwise as the camera
    // sees them, uv (0, 0) at their bottom-left.
    void Build(std::span<const Billboard> items, const glm::vec3& cameraPosition, const glm::vec3& cameraRight,
               const glm::vec3& cameraUp, Mesh& out);

private:
    std::vector<std::uint32_t> order_;
    std::vector<float> depth_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<glm::vec4> colors_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace lapline
