#pragma once
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/AnimatedProperties.h"
#include "engine/core/Ref.h"

namespace lapline {

class AnimatorController;
class GameObject;
class Transform;

// The live side of a controller's bindings for one animator: each binding resolved to the
// object and component it drives below the animator's object, read and written as a float.
// Targets are held by handle, so a destroyed child is skipped rather than written.
class AnimatorBindings {
public:
    // Resolves every binding of `controller` below `root`; what cannot be found is logged once
    // and skipped.
    void Bind(GameObject& root, const AnimatorController& controller);
    void Clear();
    std::size_t size() const { return slots_.size(); }

    // The current value of binding `i` (0 when it is not resolved).
    float Read(std::size_t i);
    void Write(std::size_t i, float value);
    // Applies the rotations written since the last call: the three Euler angles of an object
    // become one rotation, so that animating one angle keeps the others as they were.
    void Flush();

private:
    struct Slot {
        int target = 0;  // AnimationBinding::Target
        int channel = 0;
        Ref<GameObject> object;
        Ref<Component> component;
        const AnimatedProperties::FloatProperty* floatProperty = nullptr;
        const AnimatedProperties::ColorProperty* colorProperty = nullptr;
        int euler = -1;  // index in eulers_
    };
    // Euler angles of one object as last written: decomposing its rotation again every frame
    // would flip angles past 90 degrees.
    struct EulerSlot {
        Ref<Transform> transform;
        glm::vec3 euler{0.f};
        glm::quat written{1.f, 0.f, 0.f, 0.f};
        bool dirty = false;
    };
    EulerSlot* SyncedEuler(const Slot& s);

    std::vector<Slot> slots_;
    std::vector<EulerSlot> eulers_;
};

}  // namespace lapline
