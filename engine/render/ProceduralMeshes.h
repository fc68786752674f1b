#pragma once
#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace lapline {

class Mesh;

// The built-in shapes, centred on their origin, white unless a colour is given (vertex colours).
class ProceduralMeshes {
public:
    static std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.f));
    // Along y: radius 0.5, height 2 by default.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
    // Base at y = 0, apex at y = height.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.f, int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int slices = 24, int stacks = 16);
    // In the x–z plane, facing up.
    static std::shared_ptr<Mesh> Plane(float width = 10.f, float depth = 10.f, int cells = 10);
    // In the x–y plane, facing -z.
    static std::shared_ptr<Mesh> Quad(float width = 1.f, float height = 1.f);
    // A car about 8.4 wide and 16 long, +z forward, wheels on the ground (y = 0): body in
    // `color`, dark glass cabin with a roof in `color`, black wheels, head and tail lights.
    static std::shared_ptr<Mesh> Car(const glm::vec4& color);
};

}  // namespace lapline
