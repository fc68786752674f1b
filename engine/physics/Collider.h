#pragma once
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Bounds.h"

namespace lapline {

class Mesh;
class PhysicsSystem;
class Rigidbody;

// Base of the colliders: a shape on a scene object that bodies bump into, or, as a trigger, a
// volume that reports what enters and leaves it. A collider belongs to the nearest Rigidbody
// among its object and its ancestors, whose body then holds it as one of its shapes; without
// one it is static. Its physics layer is its object's layer.
//
// Like every physics component it is read by the physics system (PhysicsSystem) before each
// step: fields changed by code or content take effect then, without any call.
class Collider : public Behaviour {
    LAPLINE_COMPONENT(Collider, Behaviour)
public:
    bool isTrigger = false;

    void Fields(FieldVisitor& v) override;

    // The rigid body this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;
    int layer() const;
    // World-space bounds of the shape (empty, at the object's position, while it has no body).
    Bounds bounds() const;

    // The shape in the collider's own space, before its object's scale; false for none (a mesh
    // collider without a mesh).
    struct Shape {
        PhysicsShapeType type = PhysicsShapeType::Box;
        glm::vec3 center{0.0f};
        glm::vec3 size{1.0f};      // box
        float radius = 0.5f;       // sphere, capsule
        float height = 2.0f;       // capsule, caps included
        int direction = 1;         // capsule axis: 0 x, 1 y, 2 z
        std::shared_ptr<Mesh> mesh;
        std::uint64_t meshVersion = 0;
        bool operator==(const Shape&) const = default;
    };
    virtual bool Describe(Shape& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

private:
    friend class PhysicsSystem;
    // Bookkeeping of the physics system that holds this collider.
    PhysicsSystem* system_ = nullptr;
    int record_ = -1;
    int shapeIndex_ = -1;
    bool boundTrigger_ = false;
    const void* boundParent_ = nullptr;
    bool hasShape_ = false;
    Shape described_;
    int describedLayer_ = 0;
    std::uint64_t shapeVersion_ = 0;  // transform version the shape was computed at
    bool registered_ = false;
};

}  // namespace lapline
