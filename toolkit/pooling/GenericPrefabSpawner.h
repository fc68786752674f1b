#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "toolkit/pooling/PooledObjectListener.h"
#include "toolkit/pooling/PoolsManager.h"

namespace lapline {

namespace detail {
// RecursiveSpawn over the plain-transform spawners (defined with PrefabSpawner).
void RecursiveSpawnPrefabSpawners(GameObject* root);
}  // namespace detail

// Keeps one copy of `prefab` as its child: spawned when the component is created and whenever its
// pooled object is reused, given back when that object is given back.
template <class T>
class GenericPrefabSpawner : public Behaviour, public PooledObjectListener {
public:
    Ref<T> prefab;

    void Awake() override { Spawn(); }
    void OnRelease() override { Clean(); }
    void OnReset() override { Spawn(); }

    // Gives back what it holds, then places a new copy of `prefab` under itself (zero placement,
    // unit scale), switches it on and calls OnSpawned. Nothing without a template.
    void Spawn() {
        if (!prefab) return;
        Clean();
        T* made = PoolsManager::InstantiatePrefab(prefab.get(), transform(), glm::vec3(0.f),
                                                  glm::quat(1.f, 0.f, 0.f, 0.f), false);
        instance = made;
        if (!made) return;
        Transform* t = made->transform();
        t->SetLocalPositionAndRotation(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
        t->SetLocalScale(glm::vec3(1.f));
        t->gameObject()->SetActive(true);
        OnSpawned();
    }

    // Spawns on the PrefabSpawner of this object, then on every one found on active objects below.
    void RecursiveSpawn() { detail::RecursiveSpawnPrefabSpawners(gameObject()); }
    static void RecursiveSpawn(GameObject* root) { detail::RecursiveSpawnPrefabSpawners(root); }

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("prefab", prefab);
    }

protected:
    // Gives back the spawned copy and any other object still directly under the spawner.
    void Clean() {
        if (T* current = instance.get(); current && current->transform()->parent() == transform()) {
            PoolsManager::ReleaseObject(current->transform()->gameObject());
            instance.Reset();
        }
        std::vector<Ref<GameObject>> children;
        for (int i = 0; i < transform()->childCount(); ++i) children.emplace_back(transform()->GetChild(i)->gameObject());
        for (auto& child : children) PoolsManager::ReleaseObject(child.get());
    }

    // Called after each spawn.
    virtual void OnSpawned() {}

    Ref<T> instance;
};

}  // namespace lapline
