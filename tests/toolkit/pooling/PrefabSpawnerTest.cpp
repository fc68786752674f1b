/*
 * Checks that a PrefabSpawner keeps one copy of its prefab as its child and swaps it through the
 * pools. CountingSpawner counts finished spawns and exposes the current copy. The tests spawn in
 * three ways: by activating the spawner's object, by calling Spawn or RecursiveSpawn, and by
 * releasing and reusing a pooled copy that contains a spawner.
 */
#include "PoolTestSupport.h"

#include "engine/assets/ComponentRegistry.h"
#include "toolkit/pooling/PrefabSpawner.h"

using namespace lapline;

namespace {
const glm::quat kIdentity(1.f, 0.f, 0.f, 0.f);

// Counts the spawns of each spawner (found by RecursiveSpawn as a PrefabSpawner).
class CountingSpawner : public PrefabSpawner {
    LAPLINE_COMPONENT(CountingSpawner, PrefabSpawner)
public:
    int spawned = 0;
    Transform* Current() const { return instance.get(); }

protected:
    // Runs once for each spawn, also when the pool returns the same copy as before.
    void OnSpawned() override { ++spawned; }
};
LAPLINE_REGISTER_COMPONENT(CountingSpawner)

class PrefabSpawnerTest : public PoolSceneTest {
protected:
    CountingSpawner* AddSpawner(GameObject* go, GameObject* prefab) {
        // The object is off while the spawner is added, so prefab is set before its creation hooks
        // run. Switching it on then makes the first spawn.
        go->SetActive(false);
        auto* s = go->AddComponent<CountingSpawner>();
        s->prefab = prefab->transform();
        go->SetActive(true);
        return s;
    }
};
}  // namespace

TEST_F(PrefabSpawnerTest, KeepsOneCopyAsItsChildAndGivesTheOldOneBack) {
    StartManager();
    GameObject* gem = CoinTemplate("Gem");
    GameObject* holder = GameObject::Create("Holder", &scene);
    // A scaled parent shows that the copy gets a local scale of 1 and simply inherits the 3, with
    // no correction for it.
    holder->transform()->SetLocalScale(glm::vec3(3.f));
    CountingSpawner* spawner = AddSpawner(holder, gem);

    ASSERT_EQ(holder->transform()->childCount(), 1);
    Transform* first = spawner->Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), holder->transform());
    EXPECT_EQ(first->localPosition(), glm::vec3(0.f));
    EXPECT_EQ(first->localRotation(), kIdentity);
    EXPECT_EQ(first->localScale(), glm::vec3(1.f));
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(spawner->spawned, 1);

    // The old copy is given back before a new one is requested, so the pool has it free and
    // returns the same object. The other order would make a second copy.
    spawner->Spawn();
    EXPECT_EQ(holder->transform()->childCount(), 1);
    EXPECT_EQ(spawner->Current(), first) << "the copy went back to its pool and came out again";
    EXPECT_EQ(PoolOf(gem).totalObjectsCount, 1);
    EXPECT_EQ(spawner->spawned, 2);
}

TEST_F(PrefabSpawnerTest, SpawnerInsideAPooledCopyFollowsItsCopy) {
    StartManager();
    GameObject* gem = CoinTemplate("Gem");
    GameObject* crate = Template(R"({"name":"Crate","components":[{"type":"PooledObject"}],
                                  "children":[{"name":"Slot","components":[{"type":"CountingSpawner"}]}]})");
    // The JSON names no prefab, so it is set on the template itself before any crate is copied.
    crate->transform()->GetChild(0)->gameObject()->GetComponent<CountingSpawner>()->prefab = gem->transform();

    GameObject* c = PoolsManager::InstantiatePrefab(crate, nullptr, {}, kIdentity, true);
    auto* spawner = c->transform()->GetChild(0)->gameObject()->GetComponent<CountingSpawner>();
    ASSERT_NE(spawner->Current(), nullptr);
    // Remembered now, because the spawner lets go of its copy when the crate is released.
    GameObject* spawnedGem = spawner->Current()->gameObject();

    PoolsManager::ReleaseObject(c);
    EXPECT_FALSE(Pooled(spawnedGem).Used()) << "OnRelease cleans the spawner";
    EXPECT_EQ(spawner->transform()->childCount(), 0);

    // The same crate comes back, so the spawner pointer taken above still holds.
    EXPECT_EQ(PoolsManager::InstantiatePrefab(crate, nullptr, {}, kIdentity, true), c);
    EXPECT_EQ(spawner->transform()->childCount(), 1) << "OnReset spawns again";
    EXPECT_TRUE(Pooled(spawner->Current()->gameObject()).Used());
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(PrefabSpawnerTest, RecursiveSpawnReachesSpawnersOnActiveObjectsOnly) {
    StartManager();
    GameObject* gem = CoinTemplate("Gem");
    // A spawner gives back everything directly under it, so spawners sit side by side here.
    GameObject* root = GameObject::Create("Root", &scene);
    GameObject* shelf = GameObject::Create("Shelf", root->transform());
    // The rack sits below a wall that has no spawner, so the search must go on through plain
    // objects.
    GameObject* rack = GameObject::Create("Rack", GameObject::Create("Wall", root->transform())->transform());
    GameObject* hidden = GameObject::Create("Hidden", root->transform());
    CountingSpawner* onShelf = AddSpawner(shelf, gem);
    CountingSpawner* onRack = AddSpawner(rack, gem);
    CountingSpawner* onHidden = AddSpawner(hidden, gem);
    // Switched off only after AddSpawner, so this spawner already has one spawn on its count.
    hidden->SetActive(false);
    ASSERT_EQ(onShelf->spawned, 1);

    PrefabSpawner::RecursiveSpawn(root);
    EXPECT_EQ(onShelf->spawned, 2);
    EXPECT_EQ(onRack->spawned, 2);
    EXPECT_EQ(onHidden->spawned, 1) << "inactive objects are not searched";
    EXPECT_EQ(shelf->transform()->childCount(), 1);

    // The member version starts at the spawner's own object and goes down from there, so the rack
    // beside it is left out.
    onShelf->RecursiveSpawn();
    EXPECT_EQ(onShelf->spawned, 3) << "the spawner's own object comes first";
    EXPECT_EQ(onRack->spawned, 2);
    // There were six spawns by now, 3 + 2 + 1, served by one copy for each spawner.
    EXPECT_EQ(PoolOf(gem).totalObjectsCount, 3) << "respawns reuse the copies";
}
