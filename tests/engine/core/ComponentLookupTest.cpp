/*
 * Checks how components are found by type on one object: by their own class, by a base, by an
 * interface that is not a component, and through a class that lacks the component macro. The
 * components are added in a fixed order, because a lookup with several matches returns the first.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"

using namespace lapline;

namespace {
class Listener {
public:
    virtual ~Listener() = default;
    virtual int Heard() const = 0;
};
class Part : public Behaviour {
    LAPLINE_COMPONENT(Part, Behaviour)
};
class Wheel : public Part {
    LAPLINE_COMPONENT(Wheel, Part)
};
// Derives from a declared class without declaring itself.
class SpareWheel : public Wheel {};
class Horn : public Component, public Listener {
    LAPLINE_COMPONENT(Horn, Component)
public:
    int Heard() const override { return 7; }
};
}  // namespace

TEST(ComponentLookup, DeclaredClassesBasesUndeclaredClassesAndInterfaces) {
    Scene scene;
    GameObject* go = GameObject::Create("car", &scene);
    // Part goes in before SpareWheel. Both count as a Part, so this order decides which one
    // GetComponent<Part> returns and how GetComponents<Part> is sorted.
    auto* part = go->AddComponent<Part>();
    auto* spare = go->AddComponent<SpareWheel>();
    auto* horn = go->AddComponent<Horn>();

    EXPECT_EQ(go->GetComponent<Part>(), part) << "the first that is one";
    EXPECT_EQ(go->GetComponent<Wheel>(), spare) << "a class below a declared one is one of it";
    EXPECT_EQ(go->GetComponent<SpareWheel>(), spare);
    EXPECT_EQ(go->GetComponent<Behaviour>(), part) << "an undeclared base";
    EXPECT_EQ(go->GetComponent<Horn>(), horn);
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
    // The transform exists from the object's creation, ahead of the added components, so it is the
    // first match for the common base.
    EXPECT_EQ(go->GetComponent<Component>(), go->transform());
    Listener* listener = go->GetComponent<Listener>();
    ASSERT_NE(listener, nullptr) << "an interface of a component";
    EXPECT_EQ(listener->Heard(), 7);
    EXPECT_EQ(go->GetComponents<Part>(), (std::vector<Part*>{part, spare}));
    EXPECT_EQ(ComponentCast<Wheel>(part), nullptr) << "a base is not its derived class";
    EXPECT_EQ(ComponentCast<Horn>(static_cast<Component*>(spare)), nullptr);
    EXPECT_EQ(ComponentCast<Part>(static_cast<Component*>(nullptr)), nullptr);
    const Component* constHorn = horn;
    EXPECT_EQ(ComponentCast<Horn>(constHorn), horn);

    // Once the first match is gone, the same lookup has to move on to the spare, which is a Part
    // through Wheel.
    Scene::DestroyImmediate(part);
    EXPECT_EQ(go->GetComponent<Part>(), spare) << "a destroyed component is skipped";
}
