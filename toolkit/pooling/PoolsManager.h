#pragma once
#include <map>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "toolkit/base/UniqueInstance.h"
#include "toolkit/pooling/Pool.h"
#include "toolkit/pooling/PreloadPrefab.h"

namespace lapline {

// Recycles copies of templates whose root carries a PooledObject: one pool per template, free
// copies handed out first in, first out, given-back copies switched off under poolsContainer.
// The static operations work with or without a manager in the scene (without one, copies are
// plain and give-backs destroy).
class PoolsManager final : public UniqueInstance<PoolsManager> {
    LAPLINE_COMPONENT(PoolsManager, UniqueInstance<PoolsManager>)
public:
    Ref<Transform> poolsContainer;              // parent of every free copy
    std::vector<PreloadPrefab> preloadPrefabs;  // pools filled when the manager is created
    std::map<int, Pool> pools;                  // by pool id: the template object's instance id

    // A copy of `prefab` (a game object or one of its components) under `parent`, with this local
    // placement and active state; the copy's component that corresponds to `prefab` is returned.
    // The copy is placed and named before it is switched on, so its creation hooks see it in place.
    // A zero rotation (all four components 0) counts as no rotation.
    template <class T>
    static T* InstantiatePrefab(T* prefab, Transform* parent = nullptr, const glm::vec3& position = glm::vec3(0.f),
                                const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f), bool startActive = false) {
        static_assert(std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject>,
                      "InstantiatePrefab takes a game object or a component");
        if (!prefab) {
            Log::Error("InstantiatePrefab: no template given");
            return nullptr;
        }
        GameObject* copy = InstantiateObject(*ObjectOf(prefab), parent, position, rotation, startActive);
        return copy ? Corresponding(prefab, *copy) : nullptr;
    }
    template <class T>
    static T* InstantiatePrefab(const Ref<T>& prefab, Transform* parent = nullptr,
                                const glm::vec3& position = glm::vec3(0.f),
                                const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f), bool startActive = false) {
        return InstantiatePrefab(prefab.get(), parent, position, rotation, startActive);
    }

    // Gives a copy back to its pool, or destroys the object when it cannot be pooled (at the end
    // of the frame; at once outside play mode).
    static void ReleaseObject(GameObject* obj);
    static void ReleasePooledObject(PooledObject* pooledObject);
    // A routine (for the caller to start) that waits `delay` seconds of game time, then gives
    // `go` back with ReleaseObject.
    static Coroutine DelayReleaseObject(Ref<GameObject> go, float delay);
    // Gives back every handed-out copy on `parent`'s object and below it, inactive ones included.
    static void ReleaseAllPooledChildren(GameObject* parent);

    // True while `copy` is handed out by a pool of the scene's manager (false from the moment its
    // give-back starts).
    static bool IsHandedOut(const PooledObject& copy);

    // Authoring aid: one preload entry per existing pool, counting the copies it has made.
    void SaveCurrentToPreloading();

    void Fields(FieldVisitor& v) override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

protected:
    void AwakeInstance() override;

private:
    template <class T>
    static GameObject* ObjectOf(T* p) {
        if constexpr (std::is_same_v<T, GameObject>) return p;
        else return p->gameObject();
    }
    template <class T>
    static T* Corresponding(T* prefab, GameObject& copy) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return &copy;
        } else {
            // Same index among the object's components when it fits, else the first of the type.
            const auto& src = prefab->gameObject()->components();
            const auto& dst = copy.components();
            for (std::size_t i = 0; i < src.size() && i < dst.size(); ++i) {
                if (src[i].get() != prefab) continue;
                if (auto* t = dynamic_cast<T*>(dst[i].get())) return t;
                break;
            }
            return copy.GetComponent<T>();
        }
    }

    static GameObject* InstantiateObject(GameObject& prefab, Transform* parent, const glm::vec3& position,
                                         const glm::quat& rotation, bool startActive);
    PooledObject* GetObjectFromPrefab(PooledObject& prefab, Transform* parent, const glm::vec3& position,
                                      const glm::quat& rotation, bool startActive);
    static int GetPrefabPoolId(const PooledObject& prefab);
    Pool& GetPoolFromPrefab(PooledObject& prefab);
    Pool* GetPoolId(int id);
    PooledObject* InstantiateObjectForPool(Pool& pool, PooledObject& prefab, Transform* parent);
    void GrowPool(Pool& pool, PooledObject& prefab, int num);
    // The pooled give-back.
    void ReleaseObject(PooledObject& pooledObject);
    void Clear();
};

}  // namespace lapline
