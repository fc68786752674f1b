/*
 * Checks the life of pooled copies through the static calls of PoolsManager: InstantiatePrefab
 * hands one out, ReleaseObject takes it back, and the next request reuses it. The other tests
 * cover the ways around that path, where copies are plain and get destroyed: templates without a
 * PooledObject, a scene without a running manager, and code outside play mode. Tests that need
 * pools call StartManager first. Copy names carry a running number, which the tests use to tell a
 * new copy from a reused one.
 */
#include "PoolTestSupport.h"

#include "toolkit/base/PlayMode.h"

using namespace lapline;

namespace {
const glm::quat kIdentity(1.f, 0.f, 0.f, 0.f);
}  // namespace

using PoolsManagerTest = PoolSceneTest;

TEST_F(PoolsManagerTest, FirstRequestMakesANamedCopyPlacedBeforeItsCreationHooks) {
    StartManager();
    GameObject* coin = CoinTemplate();
    GameObject* level = GameObject::Create("Level", &scene);
    const glm::quat turn = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));

    GameObject* a = PoolsManager::InstantiatePrefab(coin, level->transform(), {1.f, 2.f, 3.f}, turn, true);
    ASSERT_NE(a, nullptr);
    // The name is the template's name, an underscore and a number that counts from zero within the
    // pool.
    EXPECT_EQ(a->name(), "Coin_0");
    EXPECT_EQ(a->transform()->parent(), level->transform());
    EXPECT_EQ(a->transform()->localPosition(), glm::vec3(1.f, 2.f, 3.f));
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(Pooled(a).PoolId(), coin->GetInstanceID());
    EXPECT_TRUE(Pooled(a).Used());
    EXPECT_EQ(PoolOf(coin).totalObjectsCount, 1);
    EXPECT_EQ(Probe(a).awakes, 1);
    EXPECT_EQ(Probe(a).awakeLocalPosition, glm::vec3(1.f, 2.f, 3.f)) << "created where it was asked to be";
    EXPECT_EQ(Probe(a).awakeName, "Coin_0");
    EXPECT_EQ(Probe(a).resets, 1) << "handed out through Use()";
    EXPECT_EQ(ChildProbe(a).resets, 1) << "listeners on inactive children are called too";

    GameObject* b = PoolsManager::InstantiatePrefab(coin, level->transform());
    EXPECT_EQ(b->name(), "Coin_1");
    EXPECT_FALSE(b->activeSelf()) << "startActive defaults to false";
    EXPECT_EQ(Probe(b).awakes, 0) << "an inactive copy runs none of its creation hooks";
    EXPECT_EQ(b->transform()->localRotation(), kIdentity);
    EXPECT_EQ(PoolOf(coin).totalObjectsCount, 2);
}

TEST_F(PoolsManagerTest, GivenBackCopiesAreReusedFirstInFirstOut) {
    StartManager();
    GameObject* coin = CoinTemplate();
    GameObject* a = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);
    GameObject* b = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);

    // Released in the order a, b, and the requests below must return them in that order. A stack
    // would give b first.
    PoolsManager::ReleaseObject(a);
    PoolsManager::ReleaseObject(b);
    for (GameObject* c : {a, b}) {
        EXPECT_FALSE(Pooled(c).Used());
        EXPECT_FALSE(c->activeSelf());
        // Free copies are parked under the container, so they no longer depend on the parent they
        // were used under.
        EXPECT_EQ(c->transform()->parent(), container->transform());
        EXPECT_EQ(Probe(c).releases, 1);
        EXPECT_EQ(ChildProbe(c).releases, 1);
    }
    EXPECT_EQ(PoolOf(coin).FreeCount(), 2u);
    EXPECT_EQ(PoolOf(coin).UsedCount(), 0u);

    GameObject* level = GameObject::Create("Level", &scene);
    EXPECT_EQ(PoolsManager::InstantiatePrefab(coin, level->transform(), {0.f, 0.f, 9.f}, kIdentity, true), a);
    EXPECT_EQ(PoolsManager::InstantiatePrefab(coin, level->transform()), b);
    EXPECT_EQ(PoolOf(coin).totalObjectsCount, 2) << "reuse makes nothing new";
    EXPECT_EQ(a->transform()->parent(), level->transform());
    EXPECT_EQ(a->transform()->localPosition(), glm::vec3(0.f, 0.f, 9.f));
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // One reset from the first hand-out and one from the reuse.
    EXPECT_EQ(Probe(a).resets, 2);
    EXPECT_EQ(Probe(a).awakes, 1) << "a reused copy is not created again";
}

TEST_F(PoolsManagerTest, PreloadFillsThePoolWithFreeCopiesBeforeAnyRequest) {
    GameObject* coin = CoinTemplate();
    // The entry has to be in the list before StartManager, because the pool is filled as the
    // manager comes alive.
    manager->preloadPrefabs.push_back(PreloadPrefab{coin->GetComponent<PooledObject>(), 3});
    StartManager();

    ASSERT_EQ(container->transform()->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        GameObject* c = container->transform()->GetChild(i)->gameObject();
        EXPECT_EQ(c->name(), "Coin_" + std::to_string(i));
        EXPECT_FALSE(c->activeSelf());
        EXPECT_FALSE(Pooled(c).Used());
        // Preloaded copies are made inactive, so their Awake waits until they are first handed out
        // active.
        EXPECT_EQ(Probe(c).awakes, 0);
    }
    EXPECT_EQ(PoolOf(coin).FreeCount(), 3u);
    // Served from the three free copies, oldest first, so the total stays at 3.
    GameObject* first = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);
    EXPECT_EQ(first->name(), "Coin_0");
    EXPECT_EQ(PoolOf(coin).totalObjectsCount, 3);

    // One copy is out and two are free at this point. The saved count is 3, so it covers used
    // copies as well as free ones.
    manager->SaveCurrentToPreloading();
    ASSERT_EQ(manager->preloadPrefabs.size(), 1u);
    EXPECT_EQ(manager->preloadPrefabs[0].prefab.get(), coin->GetComponent<PooledObject>());
    EXPECT_EQ(manager->preloadPrefabs[0].preloadCount, 3);
}

TEST_F(PoolsManagerTest, GiveBacksThatCannotBeDoneWarnAndChangeNothing) {
    StartManager();
    GameObject* coin = CoinTemplate();
    GameObject* a = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);
    PoolsManager::ReleaseObject(a);
    // The second release must not queue the copy again, or two later requests could get the same
    // object.
    PoolsManager::ReleaseObject(a);
    EXPECT_EQ(logs.CountOf("Releasing a non used object"), 1);
    EXPECT_EQ(PoolOf(coin).FreeCount(), 1u);
    EXPECT_EQ(Probe(a).releases, 1);

    GameObject* b = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);
    // Links b to an id that has no pool, so the release finds a used object with nowhere to go. It
    // must stay active and used.
    Pooled(b).AddToPool(-12345);
    PoolsManager::ReleaseObject(b);
    EXPECT_EQ(logs.CountOf("Releasing used object but no pool found"), 1);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_TRUE(Pooled(b).Used());
    // Puts the real pool id back, so the false link does not last into the teardown.
    Pooled(b).AddToPool(coin->GetInstanceID());
}

TEST_F(PoolsManagerTest, TemplatesWithoutPooledObjectAreCopiedAndDestroyed) {
    StartManager();
    // Without a PooledObject no pool is made for this template, and giving a copy back means
    // destroying it.
    GameObject* rock = Template(R"({"name":"Rock","components":[{"type":"PoolProbe"}]})");
    GameObject* a = PoolsManager::InstantiatePrefab(rock, nullptr, {4.f, 0.f, 0.f}, kIdentity, true);
    GameObject* b = PoolsManager::InstantiatePrefab(rock, nullptr, {}, kIdentity, true);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Rock") << "plain copies keep the template's name";
    EXPECT_EQ(Probe(a).awakeLocalPosition, glm::vec3(4.f, 0.f, 0.f));
    EXPECT_TRUE(manager->pools.empty());

    Ref<GameObject> ra = a;
    PoolsManager::ReleaseObject(a);
    EXPECT_TRUE(ra) << "destroyed at the end of the frame";
    // Destruction is deferred, so the Ref turns false after a frame has run.
    Frame();
    EXPECT_FALSE(ra);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(PoolsManagerTest, WithoutAManagerPooledTemplatesGivePlainCopies) {
    GameObject* coin = CoinTemplate();  // the manager is never created
    GameObject* a = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);
    EXPECT_EQ(logs.CountOf("Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene"), 1);
    EXPECT_EQ(a->name(), "Coin");
    // An id of -1 marks a copy that belongs to no pool.
    EXPECT_EQ(Pooled(a).PoolId(), -1);
    Ref<GameObject> ra = a;
    // The copy does carry a PooledObject, but it was never linked to a pool, so destroying it must
    // not log the warning meant for pooled copies.
    PoolsManager::ReleasePooledObject(&Pooled(a));
    Frame();
    EXPECT_FALSE(ra);
    EXPECT_EQ(logs.CountOf("destroyed whereas not ready"), 0);
}

TEST_F(PoolsManagerTest, ClearingDestroysQuietlyAndTheNextCopyIsNumberedFromZero) {
    StartManager();
    GameObject* coin = CoinTemplate();
    // One copy stays in use and the other goes back, so clearing has to reach both kinds.
    GameObject* out = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);
    GameObject* freed = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);
    PoolsManager::ReleaseObject(freed);
    Ref<GameObject> rOut = out, rFreed = freed;

    // The quit message makes the manager clear its pools. The frame after it carries out the
    // destruction.
    engine.SendApplicationQuit();
    Frame();
    EXPECT_FALSE(rOut);
    EXPECT_FALSE(rFreed);
    EXPECT_EQ(logs.CountOf("destroyed whereas not ready"), 0) << "Clear unlinks before destroying";
    ASSERT_EQ(manager->pools.count(coin->GetInstanceID()), 1u) << "the pool entry stays";
    EXPECT_EQ(PoolOf(coin).FreeCount(), 0u);
    EXPECT_EQ(PoolOf(coin).UsedCount(), 0u);

    GameObject* again = PoolsManager::InstantiatePrefab(coin);
    // Clearing also restarts the count. The pool entry is kept, but the next copy is number 0 and
    // the total is 1 again.
    EXPECT_EQ(again->name(), "Coin_0");
    EXPECT_EQ(PoolOf(coin).totalObjectsCount, 1);
}

TEST_F(PoolsManagerTest, DestroyingAPooledCopyWarnsAndDestroyedCopiesAreNeverHandedOut) {
    StartManager();
    GameObject* coin = CoinTemplate();
    GameObject* a = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);
    // Destroyed behind the manager's back while still linked to its pool, which is what the
    // warning reports.
    Scene::Destroy(a);
    Frame();
    EXPECT_EQ(logs.CountOf("Pooled object Coin_0destroyed whereas not ready. You should not destroy a pooled , but "
                           "use the PoolsManager"),
              1);

    // These become Coin_1 and Coin_2, as the number of the destroyed Coin_0 is not given out
    // again.
    GameObject* b = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);
    GameObject* c = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);
    PoolsManager::ReleaseObject(b);
    PoolsManager::ReleaseObject(c);
    Pooled(b).RemoveFromPool();  // destroyed from outside while free (no warning wanted here)
    Scene::Destroy(b);
    Frame();
    // b was released first and would be next in line, but it no longer exists, so the request
    // moves on to c.
    EXPECT_EQ(PoolsManager::InstantiatePrefab(coin), c) << "the destroyed free copy is skipped";
    GameObject* d = PoolsManager::InstantiatePrefab(coin);
    // The free list is empty again, so this copy is new. Coin_0 to Coin_2 were used up before it,
    // even though two of them are destroyed.
    EXPECT_EQ(d->name(), "Coin_3");
}

TEST_F(PoolsManagerTest, ReleaseAllPooledChildrenFreesNestedCopies) {
    StartManager();
    GameObject* crate = CoinTemplate("Crate");
    GameObject* gem = CoinTemplate("Gem");
    GameObject* level = GameObject::Create("Level", &scene);
    GameObject* outer = PoolsManager::InstantiatePrefab(crate, level->transform(), {}, kIdentity, true);
    // A pooled copy inside another pooled copy, and inactive. The release must find it although
    // its parent is given back in the same call.
    GameObject* inner = PoolsManager::InstantiatePrefab(gem, outer->transform(), {}, kIdentity, false);
    GameObject* plain = GameObject::Create("Decor", level->transform());

    PoolsManager::ReleaseAllPooledChildren(level);
    for (GameObject* c : {outer, inner}) {
        SCOPED_TRACE(c->name());
        EXPECT_FALSE(Pooled(c).Used());
        // Both end up directly under the container. The gem does not travel along inside the
        // crate.
        EXPECT_EQ(c->transform()->parent(), container->transform());
    }
    EXPECT_EQ(PoolOf(crate).FreeCount(), 1u);
    EXPECT_EQ(PoolOf(gem).FreeCount(), 1u);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0) << "each copy given back once";
    EXPECT_EQ(level->transform()->childCount(), 1);
    EXPECT_EQ(level->transform()->GetChild(0)->gameObject(), plain) << "objects that are not copies stay";
}

TEST_F(PoolsManagerTest, CopiesOfALiveTemplateLeaveTheTemplateAlone) {
    StartManager();
    // This template is an ordinary active object in the scene, not one made from JSON.
    GameObject* live = GameObject::Create("LiveCoin", &scene);
    live->AddComponent<PooledObject>();
    auto* probe = live->AddComponent<PoolProbe>();
    // Copying by switching the template off for a moment would raise this count through OnDisable.
    const int disablesBefore = probe->disables;

    GameObject* off = PoolsManager::InstantiatePrefab(live, nullptr, {}, kIdentity, false);
    // The Transform overload returns the Transform of the copy, hence the step back to its object.
    GameObject* on = PoolsManager::InstantiatePrefab(live->transform(), nullptr, {2.f, 0.f, 0.f}, kIdentity, true)
                         ->gameObject();
    EXPECT_EQ(probe->disables, disablesBefore) << "the template was never switched off";
    EXPECT_TRUE(live->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    // The copy of an active template must still be inactive from the start, or its Awake would
    // have run.
    EXPECT_EQ(Probe(off).awakes, 0);
    EXPECT_EQ(Probe(on).awakeLocalPosition, glm::vec3(2.f, 0.f, 0.f));
    // The copies above took the numbers 0 and 1, so this third one is number 2. All three
    // overloads share the pool of the same object.
    EXPECT_EQ(PoolsManager::InstantiatePrefab(probe)->gameObject()->name(), "LiveCoin_2")
        << "a component template gives the copy's matching component";
}

TEST_F(PoolsManagerTest, AllZeroRotationMeansNoRotation) {
    StartManager();
    GameObject* coin = CoinTemplate();
    // A quaternion of length zero describes no rotation, so the copy gets the identity and keeps
    // its scale of 1.
    GameObject* a = PoolsManager::InstantiatePrefab(coin, nullptr, {1.f, 0.f, 0.f}, glm::quat(0.f, 0.f, 0.f, 0.f), true);
    EXPECT_EQ(a->transform()->localRotation(), kIdentity);
    EXPECT_EQ(a->transform()->lossyScale(), glm::vec3(1.f));
}

TEST_F(PoolsManagerTest, DelayReleaseObjectGivesBackAfterGameTime) {
    StartManager();
    GameObject* coin = CoinTemplate();
    GameObject* a = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);
    // The manager runs the coroutine, so the wait moves on only as frames are stepped.
    manager->StartCoroutine(PoolsManager::DelayReleaseObject(a, 0.5f));
    for (int i = 0; i < 20; ++i) Frame(0.02f);
    EXPECT_TRUE(Pooled(a).Used()) << "0.4 s in";
    // Ten more frames bring the total to 0.6 s, past the delay of 0.5 s.
    for (int i = 0; i < 10; ++i) Frame(0.02f);
    EXPECT_FALSE(Pooled(a).Used());
}

TEST_F(PoolsManagerTest, OutsidePlayModeEverythingIsPlainAndDestroyedAtOnce) {
    StartManager();
    GameObject* coin = CoinTemplate();
    // Play mode is global state. The results are collected in locals and it is switched on again
    // before they are checked.
    PlayMode::SetPlaying(false);
    GameObject* a = PoolsManager::InstantiatePrefab(coin, nullptr, {}, kIdentity, true);
    const int poolId = Pooled(a).PoolId();
    const bool pooled = manager->pools.count(coin->GetInstanceID()) > 0;
    Ref<GameObject> ra = a;
    PoolsManager::ReleaseObject(a);
    // No frame has run since the release, so the object must have been destroyed on the spot.
    const bool destroyedAtOnce = !ra;
    PlayMode::SetPlaying(true);

    EXPECT_EQ(poolId, -1);
    EXPECT_FALSE(pooled);
    EXPECT_TRUE(destroyedAtOnce);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}
