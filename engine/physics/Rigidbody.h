#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace lapline {

class PhysicsSystem;

// Axes a rigid body may not move or turn along (world axes), as bit flags.
struct RigidbodyConstraints {
    enum : int {
        None = 0,
        FreezePositionX = 1 << 1,
        FreezePositionY = 1 << 2,
        FreezePositionZ = 1 << 3,
        FreezeRotationX = 1 << 4,
        FreezeRotationY = 1 << 5,
        FreezeRotationZ = 1 << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

// How AddForce and AddTorque apply their value: over the next step (Force, Acceleration) or at
// once (Impulse, VelocityChange); Acceleration and VelocityChange ignore the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Makes its object a simulated body: the colliders on the object and its descendants (down to
// any nested Rigidbody) are its shapes. After each physics step the body's pose is written to
// the object's transform; a transform moved by code is carried to the body before the next step.
// A kinematic body is moved only by code (its transform, or MovePosition/MoveRotation) and
// pushes dynamic bodies it runs into.
//
// Drag works as in mainstream engines: every step the velocity is multiplied by
// 1 / (1 + drag * dt) (angular velocity likewise with angularDrag).
// The fields may be changed at any time; they reach the body before the next step.
class Rigidbody : public Component {
    LAPLINE_COMPONENT(Rigidbody, Component)
public:
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;

    void Fields(FieldVisitor& v) override;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const glm::vec3& w);

    // The body's pose. Setting it places the body and its object at once (a teleport).
    glm::vec3 position() const;
    glm::quat rotation() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    // Moves to a pose; a kinematic body takes the velocity of that move for what it pushes.
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsSystem;
    // The body in the current physics system, created on demand; unset when there is none.
    PhysicsBodyId Body() const;
    void Place(const glm::vec3& p, const glm::quat& q, bool keepPosition, bool keepRotation);

    // Velocities given while there is no body yet are handed to it when it is made.
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 pendingAngularVelocity_{0.0f};
    PhysicsSystem* system_ = nullptr;
    int record_ = -1;
    bool registered_ = false;
};

}  // namespace lapline
