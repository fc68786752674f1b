/*
 * Pins down the order and timing of lifecycle hooks, and what happens when objects are destroyed,
 * switched or moved while hooks are running. Recorder components write their calls to a shared
 * journal, and the tests compare its contents after each step. Take returns the entries and
 * empties the journal, so each comparison covers only what happened since the previous one. The
 * later tests use Mortal to learn when a component's memory is really released, as opposed to when
 * its OnDestroy runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace lapline;

namespace {
// Points at the log of the running test. It is null between tests, and Note then writes nothing.
std::vector<std::string>* journal = nullptr;

// Writes every lifecycle call it gets to the journal as "<object>.<Hook>".
class Recorder : public Behaviour {
    LAPLINE_COMPONENT(Recorder, Behaviour)
public:
    void Awake() override { Note("Awake"); if (onAwake) onAwake(this); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); if (onUpdate) onUpdate(this); }
    void OnDestroy() override { Note("OnDestroy"); }
    // AddComponent on an active object runs Awake before it returns, so onAwake has to be set
    // while the object is inactive. onUpdate can be set any time before the frame.
    std::function<void(Recorder*)> onAwake, onUpdate;

private:
    void Note(const char* hook) { if (journal) journal->push_back(name() + "." + hook); }
};
LAPLINE_REGISTER_COMPONENT(Recorder)

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        journal = &log;
    }
    // Runs before the fixture's members are destroyed, so hooks fired as the scene goes find a
    // null journal.
    void TearDown() override { journal = nullptr; }
    void Frame() { engine.Frame(1.f / 60.f); }
    // Returns a copy and clears the log. A call whose result is dropped serves to discard the
    // entries of a setup step.
    std::vector<std::string> Take() { auto out = log; log.clear(); return out; }
    std::vector<std::string> log;
    Scene scene{"test"};
    Engine engine{scene};
};
using V = std::vector<std::string>;
}  // namespace

TEST_F(LifecycleTest, HooksRunOnceAndInOrder) {
    GameObject* a = GameObject::Create("a", &scene);
    a->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (V{"a.Start", "a.Update"}));
    Frame();
    EXPECT_EQ(Take(), (V{"a.Update"}));
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(Take(), (V{"a.OnDisable", "a.OnEnable"}));
    Scene::Destroy(a);
    EXPECT_TRUE(Take().empty()) << "Destroy waits for the end of the frame";
    // The object is still alive during this frame, so it gets one more Update before it is
    // disabled and destroyed.
    Frame();
    EXPECT_EQ(Take(), (V{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveGetsNothingUntilActivated) {
    GameObject* parent = GameObject::Create("p", &scene);
    parent->SetActive(false);
    // The child is active itself but sits under an inactive parent, so its hooks wait until the
    // parent is switched on.
    GameObject* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>();
    Frame();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"c.OnDisable", "c.OnEnable"})) << "Awake only once";
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButDoesNotStartOrUpdate) {
    GameObject* a = GameObject::Create("a", &scene);
    // Switched off before the component is added, so that SetEnabled(false) takes effect before
    // any hook has run. Activation then gives Awake but no OnEnable.
    a->SetActive(false);
    auto* r = a->AddComponent<Recorder>();
    r->SetEnabled(false);
    a->SetActive(true);
    Frame();
    EXPECT_EQ(Take(), (V{"a.Awake"}));
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (V{"a.OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (V{"a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateWalkIsSafe) {
    GameObject* a = GameObject::Create("a", &scene);
    GameObject* b = GameObject::Create("b", &scene);
    // Through a handle: from the second frame on, b is gone and the call must see that.
    a->AddComponent<Recorder>()->onUpdate = [b = Ref<GameObject>(b)](Recorder*) { Scene::DestroyImmediate(b.get()); };
    b->AddComponent<Recorder>();
    Frame();
    // b is destroyed before its turn comes: it must not be updated after its OnDestroy.
    V got = Take();
    // Both Starts come before the first Update, so b has started when a's Update destroys it, and
    // its own Update is then left out.
    EXPECT_EQ(got, (V{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update",
                      "b.OnDisable", "b.OnDestroy"}));
    // The handle now yields null, and DestroyImmediate is called with it again each frame from
    // here on.
    Frame();
    EXPECT_EQ(Take(), (V{"a.Update"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject* a = GameObject::Create("a", &scene);
    bool added = false;
    a->AddComponent<Recorder>()->onUpdate = [&](Recorder* self) {
        // The hook runs every frame. Without this guard the second frame would create another
        // object and add its hooks to the log.
        if (added) return;
        added = true;
        GameObject::Create("n", &scene)->AddComponent<Recorder>();
    };
    Frame();
    Take();
    Frame();
    // The new object's Start comes ahead of the walk over updates, so it precedes even the older
    // object's Update.
    EXPECT_EQ(Take(), (V{"n.Start", "a.Update", "n.Update"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
    GameObject* off = GameObject::Create("off", &scene);
    off->SetActive(false);
    GameObject* a = GameObject::Create("a", &scene);
    a->AddComponent<Recorder>();
    Take();
    // Moving under an inactive parent acts like a deactivation, and moving back out like an
    // activation. Awake is not repeated.
    a->transform()->SetParent(off->transform());
    EXPECT_EQ(Take(), (V{"a.OnDisable"}));
    EXPECT_FALSE(a->activeInHierarchy());
    a->transform()->SetParent(nullptr);
    EXPECT_EQ(Take(), (V{"a.OnEnable"}));
}

TEST_F(LifecycleTest, RefBecomesFalseWhenTargetIsDestroyed) {
    GameObject* a = GameObject::Create("a", &scene);
    Ref<Recorder> r = a->AddComponent<Recorder>();
    Ref<GameObject> g = a;
    EXPECT_TRUE(r);
    Scene::Destroy(a);
    EXPECT_TRUE(g) << "alive until the end of the frame";
    Frame();
    EXPECT_FALSE(r);
    EXPECT_FALSE(g);
    // A handle to a dead target is false yet still set, which tells it apart from one that never
    // had a target.
    EXPECT_TRUE(r.IsSet());
    // A new object may reuse the slot: the old handle must stay dead.
    GameObject* b = GameObject::Create("b", &scene);
    EXPECT_FALSE(g);
    EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(LifecycleTest, LookupsFollowHierarchyOrder) {
    GameObject* root = GameObject::Create("root", &scene);
    GameObject* c1 = GameObject::Create("c1", root->transform());
    GameObject* c2 = GameObject::Create("c2", root->transform());
    GameObject* c11 = GameObject::Create("c11", c1->transform());
    // The recorder on c2 is added first although c11 comes earlier in the tree, so the lookups
    // below cannot pass by following creation order.
    auto* r2 = c2->AddComponent<Recorder>();
    auto* r11 = c11->AddComponent<Recorder>();
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r11) << "depth-first";
    auto all = root->GetComponentsInChildren<Recorder>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], r11);
    EXPECT_EQ(all[1], r2);
    // This hides c11 as well, since it lies below c1. Lookups then skip it unless they are passed
    // true, and the scene-wide search finds only the recorder on c2.
    c1->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r2);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r11);
    EXPECT_EQ(c11->GetComponentInParent<Recorder>(true), r11);
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(scene.FindByPath("root/c1/c11"), c11);
    EXPECT_EQ(root->transform()->Find("c1/c11"), c11->transform());
    c2->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), c2->transform());
}

namespace {
// Notes when the memory of any Mortal goes, and runs an action once from one of its hooks.
bool mortalGone = false;
// Holds what mortalGone was just after the action returned, which is while the walk that called
// the hook is still going on.
bool goneRightAfterHook = false;
class Mortal : public Behaviour {
    LAPLINE_COMPONENT(Mortal, Behaviour)
public:
    ~Mortal() override { mortalGone = true; }
    void Awake() override { Run(onAwake); }
    void OnDestroy() override { Run(onDestroy); }
    void OnApplicationPause(bool) override { Run(onPause); }
    std::function<void()> onAwake, onDestroy, onPause;

private:
    // The action is moved into a local first, so destroying this component does not destroy the
    // closure while it runs. After the call only globals are touched, because the object may
    // already be marked as destroyed.
    void Run(std::function<void()>& hook) {
        if (!hook) return;
        const auto action = std::move(hook);
        action();
        goneRightAfterHook = mortalGone;
    }
};
LAPLINE_REGISTER_COMPONENT(Mortal)

Coroutine DestroyNextFrame(GameObject* go) {
    co_await WaitForNextFrame();
    Scene::DestroyImmediate(go);
    // Reached after the routine's own owner has been destroyed, so the coroutine frame must also
    // survive until the routine gives control back.
    goneRightAfterHook = mortalGone;
}
}  // namespace

// Destroying at once from inside a hook must not free what the walk that called the hook still
// holds (the object, its components, the rest of the walk): the memory goes once the walk is over.
TEST_F(LifecycleTest, DestroyImmediateInsideAWalkFreesOnlyWhenTheWalkEnds) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> run;
    };
    const Case cases[] = {
        {"its own object, from Awake while it is switched on",
         [](Scene& s) {
             GameObject* a = GameObject::Create("a", &s);
             // Inactive while the hook is set, so that Awake runs from SetActive(true) below, with
             // the Recorder added after it still waiting in the same walk.
             a->SetActive(false);
             a->AddComponent<Mortal>()->onAwake = [a] { Scene::DestroyImmediate(a); };
             a->AddComponent<Recorder>();
             a->SetActive(true);
         }},
        {"another object, from an application pause broadcast",
         [](Scene& s) {
             GameObject* b = GameObject::Create("b", &s);
             GameObject::Create("a", &s)->AddComponent<Mortal>()->onPause = [b] { Scene::DestroyImmediate(b); };
             b->AddComponent<Mortal>();
             s.SendApplicationPause(true);
         }},
        {"a sibling component, from OnDestroy while their object is destroyed",
         [](Scene& s) {
             GameObject* a = GameObject::Create("a", &s);
             Mortal* first = a->AddComponent<Mortal>();
             Mortal* second = a->AddComponent<Mortal>();
             a->AddComponent<Recorder>();
             // The sibling is already due to be destroyed with their object, so this asks for its
             // destruction a second time, from within the first.
             first->onDestroy = [second] { Scene::DestroyImmediate(second); };
             Scene::DestroyImmediate(a);
         }},
        {"its own object, from a routine resumed in the frame",
         [](Scene& s) {
             GameObject* a = GameObject::Create("a", &s);
             a->AddComponent<Mortal>()->StartCoroutine(DestroyNextFrame(a));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mortalGone = false;
        // Starts as true so that a case whose action never runs fails the check below instead of
        // passing unnoticed.
        goneRightAfterHook = true;
        c.run(scene);
        // Gives the routine case the frame it waits for, and takes the other cases past the end of
        // a frame, by which time the memory must be gone.
        Frame();
        EXPECT_FALSE(goneRightAfterHook);
        EXPECT_TRUE(mortalGone) << "freed by the end of the frame";
        // Removes what the case left behind. A Mortal freed here sets mortalGone again, which is
        // why the flags are reset at the start of each round.
        scene.Clear();
        Take();
    }
}

// Behaviours switched off and on keep their place in the update order; one switched off or on
// by an earlier one's Update during the walk is skipped or called in that same walk; an object
// moved to another scene is updated as before while its new scene's objects are destroyed.
TEST_F(LifecycleTest, SwitchingOffAndOnKeepsTheUpdateOrder) {
    std::vector<Recorder*> r;
    for (const char* name : {"a", "b", "c", "d"}) r.push_back(GameObject::Create(name, &scene)->AddComponent<Recorder>());
    Frame();
    Take();
    // Switched off in the order b, a and later on in the order a, b. The updates must follow
    // creation order either way.
    r[1]->SetEnabled(false);
    r[0]->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(Take(), (V{"b.OnDisable", "a.OnDisable", "c.Update", "d.Update"}));
    r[0]->gameObject()->SetActive(true);
    r[1]->SetEnabled(true);
    // This hook flips d, which comes later in the walk, and a, which has already had its turn. In
    // the first frame d is switched off and misses its update. In the second both come back on,
    // and d is updated in the same walk while a waits for the next.
    r[2]->onUpdate = [&](Recorder*) {
        r[3]->SetEnabled(!r[3]->enabled());
        r[0]->SetEnabled(!r[0]->enabled());
    };
    Frame();
    EXPECT_EQ(Take(), (V{"a.OnEnable", "b.OnEnable", "a.Update", "b.Update", "c.Update", "d.OnDisable", "a.OnDisable"}));
    Frame();
    EXPECT_EQ(Take(), (V{"b.Update", "c.Update", "d.OnEnable", "a.OnEnable", "d.Update"}));
    r[2]->onUpdate = nullptr;
    {
        Scene other{"other"};
        GameObject* holder = GameObject::Create("holder", &other);
        // The new parent belongs to the other scene, so b moves there with it. It still gets its
        // update between a and c.
        r[1]->transform()->SetParent(holder->transform());
        Frame();
        EXPECT_EQ(Take(), (V{"a.Update", "b.Update", "c.Update", "d.Update"}));
        r[1]->SetEnabled(false);
        Frame();
        EXPECT_EQ(Take(), (V{"b.OnDisable", "a.Update", "c.Update", "d.Update"}));
        // Without a parent b becomes a root but stays in the other scene, as its destruction with
        // that scene shows below.
        r[1]->transform()->SetParent(nullptr);
        r[1]->SetEnabled(true);
        Take();
    }
    // From here on r[1] points at a destroyed component and must not be used.
    EXPECT_EQ(Take(), (V{"b.OnDisable", "b.OnDestroy"})) << "b went with the scene it had moved to";
    Frame();
    EXPECT_EQ(Take(), (V{"a.Update", "c.Update", "d.Update"}));
    GameObject::Create("e", &scene)->AddComponent<Recorder>();
    Scene::DestroyImmediate(r[2]->gameObject());  // the lists are swept with b's place in them
    Frame();
    // The new object e starts before the updates and takes the last place, and a and d keep their
    // order although b and c have gone from between them.
    EXPECT_EQ(Take(), (V{"e.Awake", "e.OnEnable", "c.OnDisable", "c.OnDestroy", "e.Start", "a.Update", "d.Update", "e.Update"}));
}
