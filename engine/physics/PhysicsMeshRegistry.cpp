/*
 * Stores mesh sources in reusable slots and builds collision shapes from them on demand. Create
 * checks all its input before it takes a slot, so a rejected mesh leaves the registry unchanged.
 * The id it returns pairs the slot index with a generation, which Destroy and Resolve check
 * through IsValid. Resolve finds or builds the shape for a scale and keeps just a weak reference,
 * so the callers' shared pointers decide how long a shape lives.
 */
#include "engine/physics/PhysicsMeshRegistry.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsMeshBvh.h"
#include "engine/physics/PhysicsMeshShape.h"

namespace lapline {

namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

PhysicsMeshRegistry::PhysicsMeshRegistry() = default;
PhysicsMeshRegistry::~PhysicsMeshRegistry() = default;

PhysicsMeshId PhysicsMeshRegistry::Create(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices) {
    if (indices.empty() || indices.size() % 3 != 0) {
        Log::Error("Physics: a mesh needs three indices per triangle and at least one triangle (got " +
                   std::to_string(indices.size()) + " indices)");
        return {};
    }
    // Bullet keeps a triangle's index in 21 bits: past that, hits and edge data would name
    // other triangles.
    if (indices.size() / 3 > static_cast<std::size_t>(PhysicsMeshBvh::kMaxTriangles)) {
        Log::Error("Physics: a mesh holds at most " + std::to_string(PhysicsMeshBvh::kMaxTriangles) +
                   " triangles (got " + std::to_string(indices.size() / 3) + ")");
        return {};
    }
    for (std::uint32_t i : indices) {
        if (i >= vertices.size()) {
            Log::Error("Physics: mesh index " + std::to_string(i) + " is past its " +
                       std::to_string(vertices.size()) + " vertices");
            return {};
        }
    }
    for (const glm::vec3& v : vertices) {
        if (!Finite(v)) {
            Log::Error("Physics: a mesh vertex is not a finite number");
            return {};
        }
    }
    std::uint32_t index;
    if (!free_.empty()) {
        // A reused slot keeps the generation Destroy gave it, which tells the new mesh from the
        // slot's earlier ones.
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.vertices.assign(vertices.begin(), vertices.end());
    slot.indices.assign(indices.begin(), indices.end());
    slot.built.clear();
    slot.alive = true;
    return {index, slot.generation};
}

void PhysicsMeshRegistry::Destroy(PhysicsMeshId mesh) {
    if (!IsValid(mesh)) {
        Log::Error("Physics: destroying an unknown mesh");
        return;
    }
    Slot& slot = slots_[mesh.index];
    // Raising the generation makes old ids stale: after slot 3 at generation 0 is destroyed, {3,
    // 0} fails IsValid and the next mesh there gets {3, 1}. Shapes still held elsewhere stay
    // usable, since they copy their vertices and indices.
    slot = Slot{{}, {}, {}, slot.generation + 1, false};
    free_.push_back(mesh.index);
}

bool PhysicsMeshRegistry::IsValid(PhysicsMeshId mesh) const {
    return mesh.index < slots_.size() && slots_[mesh.index].alive && slots_[mesh.index].generation == mesh.generation;
}

std::shared_ptr<PhysicsMeshShape> PhysicsMeshRegistry::Resolve(PhysicsMeshId mesh, const glm::vec3& scale) {
    if (!IsValid(mesh)) {
        Log::Error("Physics: a mesh shape names an unknown mesh; the shape is left out");
        return nullptr;
    }
    if (!Finite(scale)) {
        Log::Error("Physics: a mesh scale is not a finite number; the shape is left out");
        return nullptr;
    }
    Slot& slot = slots_[mesh.index];
    // Expired entries go first, so the list does not grow with scales no longer in use and the
    // loop below can use each locked pointer without a null check.
    std::erase_if(slot.built, [](const std::weak_ptr<PhysicsMeshShape>& w) { return w.expired(); });
    for (const auto& weak : slot.built) {
        auto shape = weak.lock();
        // The match is exact, so scales that differ by a rounding error get separate shapes.
        if (shape->Scale() == scale) return shape;
    }
    auto shape = std::make_shared<PhysicsMeshShape>(slot.vertices, slot.indices, scale);
    slot.built.push_back(shape);
    return shape;
}

}  // namespace lapline
