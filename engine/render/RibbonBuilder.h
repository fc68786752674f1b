#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace lapline {

class Mesh;

// Builds the triangle strip of a wide line through world points: a polyline (start and end
// width along its length) or a trail (width and colour by the age of each point). Joins are
// mitred up to `mitreLimit` times the half width and rounded beyond, so sharp turns of a thick
// marker line stay solid. Keeps its scratch buffers, so rebuilding every frame does not allocate.
//
// The ribbon faces `faceNormal` (Alignment::Fixed) or the camera (Alignment::View); its triangles
// are clockwise seen from that side. Vertex layout: two per emitted point (left then right of
// the direction of travel), u = distance along the line from 0 to 1, v = 0 left, 1 right.
class RibbonBuilder {
public:
    enum class Alignment { View, Fixed };
    struct Options {
        Alignment alignment = Alignment::Fixed;
        glm::vec3 faceNormal{0.f, 1.f, 0.f};  // Fixed: the side the ribbon shows
        glm::vec3 cameraPosition{0.f};        // View: the eye it turns to
        bool loop = false;                    // join the last point back to the first
        float mitreLimit = 2.f;
    };
    struct Point {
        glm::vec3 position;
        float width;
        glm::vec4 color;
    };
    struct TrailPoint {
        glm::vec3 position;
        float birthTime;
    };

    // Points closer than 1e-4 to the previous kept one are skipped; fewer than two left clears
    // the mesh.
    void Build(std::span<const Point> points, const Options& options, Mesh& out);
    // Width and colour go from start to end along the line's length.
    void BuildPolyline(std::span<const glm::vec3> points, float startWidth, float endWidth,
                       const glm::vec4& startColor, const glm::vec4& endColor, const Options& options, Mesh& out);
    // Points oldest first. A point of age 0 gets the start width and colour, one of age `lifetime`
    // the end ones; older points are left out.
    void BuildTrail(std::span<const TrailPoint> points, float now, float lifetime, float startWidth, float endWidth,
                    const glm::vec4& startColor, const glm::vec4& endColor, const Options& options, Mesh& out);

private:
    void Emit(const glm::vec3& left, const glm::vec3& right, float u, const glm::vec4& color);

    std::vector<Point> input_;
    std::vector<Point> points_;
    std::vector<float> distance_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec2> uvs_;
    std::vector<glm::vec4> colors_;
    std::vector<glm::vec3> normals_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace lapline
