/*
 * Checks events whose listeners are authored as a target component and a method name. A Raiser or
 * a local AuthoredEvent is invoked with an int, which the called method does not receive as a
 * parameter but reads from AuthoredEventArg<int>::Current(). Counter stores what it read, so the
 * tests can tell who was called, with which argument and in what order. The cases cover bad calls,
 * an event raised inside another's delivery, destroyed targets, and references that must follow an
 * instantiated copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AuthoredEvent.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonFields.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace lapline {
namespace {

// A target declaring authored methods that read the event's argument; "Forward" raises another
// event from inside its own delivery, then records the argument it was given.
class Counter : public Behaviour {
    LAPLINE_COMPONENT(Counter, Behaviour)
public:
    // One entry per delivery, in the order they arrive.
    std::vector<int> seen;
    // Points to an event owned by the test, which must outlive the deliveries; null means that
    // Forward just records.
    AuthoredEvent<int>* forward = nullptr;
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v.Method("Count", [this] { seen.push_back(AuthoredEventArg<int>::Current()); });
        v.Method("Forward", [this] {
            // The factor 10 makes the inner argument differ from the outer one. Recording comes
            // after this call, so it shows whether the outer argument was restored.
            if (forward) forward->Invoke(AuthoredEventArg<int>::Current() * 10);
            seen.push_back(AuthoredEventArg<int>::Current());
        });
    }
};

// Raises an authored event with an int argument; its listeners are authored.
class Raiser : public Behaviour {
    LAPLINE_COMPONENT(Raiser, Behaviour)
public:
    AuthoredEvent<int> onValue;
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        // The name given here is the JSON field that fills the event's calls in a prefab.
        v("onValue", onValue);
    }
};

// The prefab text in the last test names both components by type, which needs them to be
// registered.
LAPLINE_REGISTER_COMPONENT(Counter)
LAPLINE_REGISTER_COMPONENT(Raiser)

TEST(AuthoredEvent, CallsItsListenersWithTheArgumentAndReportsBadOnes) {
    Scene scene;
    GameObject* go = GameObject::Create("Line", &scene);
    auto* counter = go->AddComponent<Counter>();
    AuthoredEvent<int> e;
    // The two bad calls sit between two good ones, so the last good call shows that delivery went
    // on after them.
    e.calls.push_back({Ref<Component>(counter), "Count"});
    e.calls.push_back({Ref<Component>(counter), "Missing"});
    e.calls.push_back({Ref<Component>(), "Count"});
    e.calls.push_back({Ref<Component>(counter), "Count"});
    std::vector<int> coded;
    // A listener added in code gets the argument as a parameter, alongside the authored calls.
    e.listeners += [&](int v) { coded.push_back(v); };
    LogCapture log;
    e.Invoke(7);
    EXPECT_EQ(coded, std::vector<int>{7});
    EXPECT_EQ(counter->seen, (std::vector<int>{7, 7})) << "a bad call does not stop the others";
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Counter on \"Line\" declares no method \"Missing\""));
    EXPECT_TRUE(log.Contains("no target for method \"Count\""));
    EXPECT_EQ(AuthoredEventArg<int>::Current(), 0) << "no argument outside a delivery";
}

TEST(AuthoredEvent, NestedDeliveriesSeeTheirOwnArgumentAndDestroyedTargetsAreSkipped) {
    Scene scene;
    auto* first = GameObject::Create("First", &scene)->AddComponent<Counter>();
    auto* second = GameObject::Create("Second", &scene)->AddComponent<Counter>();
    AuthoredEvent<int> inner;
    inner.calls.push_back({Ref<Component>(second), "Count"});
    first->forward = &inner;
    AuthoredEvent<int> outer;
    outer.calls.push_back({Ref<Component>(first), "Forward"});
    outer.Invoke(3);
    EXPECT_EQ(second->seen, std::vector<int>{30});
    EXPECT_EQ(first->seen, std::vector<int>{3}) << "the outer argument is back once the inner delivery ends";

    // The authored call still refers to the destroyed component. Unlike the empty reference in the
    // test above, which is reported as an error, this one is passed over in silence.
    Scene::DestroyImmediate(first);
    LogCapture log;
    outer.Invoke(4);
    // Still the single 30 from before: with its target gone, Forward did not run and raised
    // nothing.
    EXPECT_EQ(second->seen, std::vector<int>{30});
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a target destroyed since authoring is no error";
}

TEST(AuthoredEvent, LoadsFromContentAndACopyCallsItsOwnTarget) {
    // The target is given by object name and component type, so it has to be resolved within the
    // loaded hierarchy.
    const Json node = Json::parse(R"({
        "name": "Line",
        "components": [
            {"type": "Raiser", "onValue": {"calls": [{"target": {"ref": "Target", "component": "Counter"},
                                                      "method": "Count"}]}}
        ],
        "children": [{"name": "Target", "components": [{"type": "Counter"}]}]})");
    ContentErrors errors;
    GameObject* tmpl = Prefabs::FromJson(node, "line.json", errors);
    ASSERT_TRUE(errors.ok()) << testing::PrintToString(errors.errors);
    Scene scene;
    GameObject* a = Instantiate(*tmpl);
    GameObject* b = Instantiate(*tmpl);
    // Invoked on the second copy alone. Had the copies kept the template's or each other's
    // reference, the 5 would turn up in the wrong Counter or in none of those checked.
    b->GetComponent<Raiser>()->onValue.Invoke(5);
    EXPECT_TRUE(a->transform()->Find("Target")->GetComponent<Counter>()->seen.empty());
    EXPECT_EQ(b->transform()->Find("Target")->GetComponent<Counter>()->seen, std::vector<int>{5});

    std::string error;
    EXPECT_TRUE(b->GetComponent<Raiser>()->onValue.calls[0].IsValid(error)) << error;
    // Comes last because it empties the shared prefab store, and the template is not used after
    // this.
    Prefabs::Clear();
}

}  // namespace
}  // namespace lapline
