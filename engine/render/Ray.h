#pragma once
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace lapline {

// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};

    Ray() = default;
    // The direction is normalised; a zero direction keeps +z.
    Ray(const glm::vec3& o, const glm::vec3& d) : origin(o) {
        float len = glm::length(d);
        if (len > 1e-5f) direction = d / len;
    }
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace lapline
