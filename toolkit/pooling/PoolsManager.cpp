/*
 * Serves requests for copies from one pool per template while playing, and by plain cloning
 * otherwise. A request goes from InstantiateObject to GetObjectFromPrefab, which takes a free copy
 * or clones a new one, places it, sets its active state and then calls Use. A give-back ends in
 * the member ReleaseObject, which moves the copy from the used to the free side of its pool.
 * Templates find their pool by instance id, copies by the PoolId stamped on them when made.
 */
#include "toolkit/pooling/PoolsManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "toolkit/base/PlayMode.h"

namespace lapline {
namespace {
glm::quat UsableRotation(const glm::quat& q) {
    // An all-zero quaternion is no rotation at all: it would collapse the copy to a point.
    return glm::dot(q, q) > 0.f ? q : glm::quat(1.f, 0.f, 0.f, 0.f);
}

void DestroyObject(GameObject* go) {
    if (PlayMode::IsPlaying()) Scene::Destroy(go);
    else Scene::DestroyImmediate(go);
}
}  // namespace

GameObject* PoolsManager::InstantiateObject(GameObject& prefab, Transform* parent, const glm::vec3& position,
                                            const glm::quat& rotation, bool startActive) {
    // Outside play mode even a pooled template is cloned plainly. Such a clone keeps PoolId −1, as
    // does one made without a manager, so giving it back destroys it.
    if (PlayMode::IsPlaying()) {
        if (PooledObject* pooled = prefab.GetComponent<PooledObject>()) {
            if (PoolsManager* manager = Instance()) {
                PooledObject* copy = manager->GetObjectFromPrefab(*pooled, parent, position, rotation, startActive);
                return copy ? copy->gameObject() : nullptr;
            }
            Log::Warning("Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene");
        }
    }
    GameObject* copy = Instantiator::CloneInactive(prefab, parent);
    if (!copy) return nullptr;
    copy->transform()->SetLocalPositionAndRotation(position, UsableRotation(rotation));
    copy->SetActive(startActive);
    return copy;
}

PooledObject* PoolsManager::GetObjectFromPrefab(PooledObject& prefab, Transform* parent, const glm::vec3& position,
                                                const glm::quat& rotation, bool startActive) {
    Pool& pool = GetPoolFromPrefab(prefab);
    PooledObject* copy = pool.PopFree();
    if (copy) {
        // A reused copy is listed as used here; a new one was already listed by
        // InstantiateObjectForPool.
        pool.AddUsed(*copy);
        copy->transform()->SetParent(parent, false);
    } else {
        copy = InstantiateObjectForPool(pool, prefab, parent);
        if (!copy) return nullptr;
    }
    copy->transform()->SetLocalPositionAndRotation(position, UsableRotation(rotation));
    copy->gameObject()->SetActive(startActive);
    // Comes last so that OnReset finds the copy placed and in its requested active state; new
    // copies get the call too.
    copy->Use();
    return copy;
}

int PoolsManager::GetPrefabPoolId(const PooledObject& prefab) { return prefab.gameObject()->GetInstanceID(); }

// Creates the pool on first request. Callers hold the returned reference while copies are made;
// std::map keeps it valid even if a creation hook opens another pool, which a vector would not.
Pool& PoolsManager::GetPoolFromPrefab(PooledObject& prefab) {
    const int id = GetPrefabPoolId(prefab);
    auto it = pools.find(id);
    if (it == pools.end()) {
        it = pools.emplace(id, Pool{}).first;
        it->second.id = id;
        it->second.prefab = &prefab;
        it->second.Reserve(16);
    }
    return it->second;
}

Pool* PoolsManager::GetPoolId(int id) {
    auto it = pools.find(id);
    return it == pools.end() ? nullptr : &it->second;
}

PooledObject* PoolsManager::InstantiateObjectForPool(Pool& pool, PooledObject& prefab, Transform* parent) {
    // Born switched off (the template is left alone); the caller places it and sets its state.
    GameObject* go = Instantiator::CloneInactive(*prefab.gameObject(), parent);
    if (!go) return nullptr;
    auto* copy = go->GetComponent<PooledObject>();
    if (!copy) {
        Log::Error("Pooled copy of " + prefab.gameObject()->name() + " has no PooledObject");
        Scene::DestroyImmediate(go);
        return nullptr;
    }
    copy->AddToPool(pool.id);
    // The number is the count before this copy: with 2 made so far, a copy of Cone is named Cone_2
    // and the count becomes 3.
    go->SetName(prefab.gameObject()->name() + "_" + std::to_string(pool.totalObjectsCount));
    // Matches the copy's own flag, which starts as used, so GrowPool can give it back at once.
    pool.AddUsed(*copy);
    ++pool.totalObjectsCount;
    return copy;
}

// Adds num copies to those already there: two preload entries of 3 and 4 for one template make 7.
// Zero or less makes none, and a failed copy ends the loop but keeps the earlier ones.
void PoolsManager::GrowPool(Pool& pool, PooledObject& prefab, int num) {
    for (int i = 0; i < num; ++i) {
        PooledObject* copy = InstantiateObjectForPool(pool, prefab, poolsContainer.get());
        if (!copy) return;
        ReleaseObject(*copy);
    }
}

void PoolsManager::AwakeInstance() {
    pools.clear();
    for (std::size_t i = 0; i < preloadPrefabs.size(); ++i) {
        PreloadPrefab& entry = preloadPrefabs[i];
        PooledObject* prefab = entry.prefab.get();
        if (!prefab) {
            Log::Warning("PoolsManager: preload entry " + std::to_string(i) + " has no template");
            continue;
        }
        GrowPool(GetPoolFromPrefab(*prefab), *prefab, entry.preloadCount);
    }
}

void PoolsManager::ReleaseObject(PooledObject& pooledObject) {
    // Stops a second give-back from listing the copy as free twice, which could hand one object to
    // two users.
    if (!pooledObject.Used()) {
        Log::Warning("Releasing a non used object");
        return;
    }
    Pool* pool = GetPoolId(pooledObject.PoolId());
    if (!pool) {
        Log::Warning("Releasing used object but no pool found");
        return;
    }
    // The lists change first and Release runs last, so OnRelease finds the copy already free,
    // switched off and under poolsContainer.
    pool->RemoveUsed(pooledObject);
    pool->PushFree(pooledObject);
    pooledObject.gameObject()->SetActive(false);
    pooledObject.transform()->SetParent(poolsContainer.get(), false);
    pooledObject.Release();
}

void PoolsManager::ReleaseObject(GameObject* obj) {
    if (!obj || obj->IsDestroyed()) return;
    PooledObject* pooled = obj->GetComponent<PooledObject>();
    PoolsManager* manager = Instance();
    if (pooled && manager && pooled->PoolId() != -1) {
        manager->ReleaseObject(*pooled);
        return;
    }
    DestroyObject(obj);
}

void PoolsManager::ReleasePooledObject(PooledObject* pooledObject) {
    if (!pooledObject || pooledObject->IsDestroyed()) return;
    PoolsManager* manager = Instance();
    if (manager && pooledObject->PoolId() != -1) {
        manager->ReleaseObject(*pooledObject);
        return;
    }
    DestroyObject(pooledObject->gameObject());
}

Coroutine PoolsManager::DelayReleaseObject(Ref<GameObject> go, float delay) {
    // The routine holds its own Ref across the wait; ReleaseObject examines the object only
    // afterwards and ignores one that is null or destroyed by then.
    co_await WaitForSeconds(delay);
    ReleaseObject(go.get());
}

void PoolsManager::ReleaseAllPooledChildren(GameObject* parent) {
    if (!parent || parent->IsDestroyed()) return;
    // Collected once, before any give-back moves copies out of the subtree.
    std::vector<Ref<PooledObject>> found;
    for (PooledObject* p : parent->GetComponentsInChildren<PooledObject>(true)) found.emplace_back(p);
    for (auto& ref : found) {
        // Checked now: a listener of an earlier copy may already have given this one back.
        if (PooledObject* p = ref.get(); p && p->Used()) ReleasePooledObject(p);
    }
}

bool PoolsManager::IsHandedOut(const PooledObject& copy) {
    PoolsManager* manager = Instance();
    if (!manager || copy.PoolId() == -1) return false;
    // Asks the pool's list because Used() alone is also true for a copy that no pool owns.
    const Pool* pool = manager->GetPoolId(copy.PoolId());
    return pool && pool->IsUsed(copy);
}

void PoolsManager::SaveCurrentToPreloading() {
    preloadPrefabs.clear();
    // Counts free and handed-out copies alike: 12 made with 5 in use saves 12.
    for (auto& [id, pool] : pools) preloadPrefabs.push_back(PreloadPrefab{pool.prefab, pool.totalObjectsCount});
}

void PoolsManager::Clear() {
    for (auto& [id, pool] : pools) {
        pool.TakeAll([](PooledObject& copy) {
            copy.RemoveFromPool();  // so that its destruction is not taken for a mistake
            DestroyObject(copy.gameObject());
        });
        // The pool entry itself stays in the map with its template, so a later request reuses it
        // and numbers its copies from 0 again.
        pool.totalObjectsCount = 0;
    }
}

void PoolsManager::OnDestroy() { Clear(); }

void PoolsManager::OnApplicationQuit() { Clear(); }

void PoolsManager::Fields(FieldVisitor& v) {
    UniqueInstance<PoolsManager>::Fields(v);
    v("poolsContainer", poolsContainer);
    v("preloadPrefabs", preloadPrefabs);
    v.Method("SaveCurrentToPreloading", [this] { SaveCurrentToPreloading(); });
}

LAPLINE_REGISTER_COMPONENT(PoolsManager)

}  // namespace lapline
