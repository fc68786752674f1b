/*
 * Stores a box as centre and half-size, and derives its corners on demand; growing it goes through
 * the corners and back.
 */
#pragma once
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace lapline {

// An axis-aligned box given by its centre and half-size, as meshes and renderers report it.
struct Bounds {
    glm::vec3 center{0.f};
    glm::vec3 extents{0.f};

    Bounds() = default;
    // Takes the full size, so a size of 2 is stored as extents of 1.
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}

    glm::vec3 size() const { return extents * 2.f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }

    void SetMinMax(const glm::vec3& lo, const glm::vec3& hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    // A default box is the point at the origin and counts as content: adding (4, 0, 0) gives
    // centre (2, 0, 0) and extents (2, 0, 0).
    void Encapsulate(const glm::vec3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }
    // Points on the faces count as inside.
    bool Contains(const glm::vec3& p) const {
        glm::vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
};

}  // namespace lapline
