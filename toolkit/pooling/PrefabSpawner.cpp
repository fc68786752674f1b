#include "toolkit/pooling/PrefabSpawner.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {

namespace detail {
void RecursiveSpawnPrefabSpawners(GameObject* root) {
    if (!root || root->IsDestroyed()) return;
    if (auto* own = root->GetComponent<PrefabSpawner>()) own->Spawn();
    // One search, made after the root's own spawn and before any of the nested ones.
    std::vector<Ref<PrefabSpawner>> found;
    for (PrefabSpawner* s : root->GetComponentsInChildren<PrefabSpawner>()) found.emplace_back(s);
    for (auto& s : found) {
        if (PrefabSpawner* spawner = s.get(); spawner && spawner->gameObject() != root)
            RecursiveSpawnPrefabSpawners(spawner->gameObject());
    }
}
}  // namespace detail

LAPLINE_REGISTER_COMPONENT(PrefabSpawner)

}  // namespace lapline
