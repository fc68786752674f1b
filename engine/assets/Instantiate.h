#pragma once
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"

namespace lapline {

// Copies a template or a live object with its whole subtree. Field values are copied through
// each component's field declaration; references that point inside the copied subtree are
// remapped to the copies, references outside it are kept as they are. The copy goes under
// `parent` (the current scene's root when null) keeping the original's local placement, and its
// creation hooks run before this returns when it is active in the hierarchy.
class Instantiator {
public:
    static GameObject* Clone(const GameObject& original, Transform* parent = nullptr);
    static GameObject* Clone(const GameObject& original, const glm::vec3& position,
                             const glm::quat& rotation, Transform* parent = nullptr);
    // As Clone, but the copy's root starts switched off whatever the original's state, so none of
    // its creation hooks run before the caller has placed it and switches it on. The original is
    // left untouched (no OnDisable/OnEnable on a live object, its routines keep running).
    static GameObject* CloneInactive(const GameObject& original, Transform* parent = nullptr);
    // The copy, fields copied and inside references remapped, in no hierarchy yet: the caller
    // attaches it (prefab loading builds instances of templates with it). No hook has run.
    static std::unique_ptr<GameObject> CloneDetached(const GameObject& original, Scene* scene);
};

inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return Instantiator::Clone(original, parent);
}

// Component form: returns the component of the copy that corresponds to `original`.
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr) {
    if (!original) return nullptr;
    const GameObject* go = original->gameObject();
    GameObject* copy = Instantiator::Clone(*go, parent);
    if (!copy) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return copy;
    } else {
        // Same type, same index among the object's components.
        const auto& src = go->components();
        const auto& dst = copy->components();
        for (std::size_t i = 0; i < src.size() && i < dst.size(); ++i)
            if (src[i].get() == original) return dynamic_cast<T*>(dst[i].get());
        return copy->GetComponent<T>();
    }
}

}  // namespace lapline
