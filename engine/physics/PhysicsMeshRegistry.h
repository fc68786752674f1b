#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace lapline {

class PhysicsMeshShape;

// The meshes of a physics world, by checked handle: each keeps its source triangles and hands
// out the collision shape for a given scale, built on first use and shared while bodies hold it.
class PhysicsMeshRegistry {
public:
    PhysicsMeshRegistry();
    ~PhysicsMeshRegistry();

    // Checks the data (three in-range indices per triangle, at most 2^21 triangles, finite
    // vertices); logs and returns an unset id when it is unusable.
    PhysicsMeshId Create(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices);
    void Destroy(PhysicsMeshId mesh);
    bool IsValid(PhysicsMeshId mesh) const;
    // Null (logged) for an unknown mesh or a non-finite scale.
    std::shared_ptr<PhysicsMeshShape> Resolve(PhysicsMeshId mesh, const glm::vec3& scale);

private:
    struct Slot {
        std::vector<glm::vec3> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<std::weak_ptr<PhysicsMeshShape>> built;  // one per scale in use
        std::uint32_t generation = 0;
        bool alive = false;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace lapline
