/*
 * Checks how the lookup helpers find a component on an object, below it or above it, and when they
 * leave a field as it is. A chain of three objects gives each search something to find or to miss.
 * The form that returns a pointer looks every time, while the forms that take a Ref look only when
 * they consider the field unfilled. They differ in what that means once the component in it has
 * been destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "toolkit/base/ComponentsUtils.h"
#include "toolkit/base/PlaceBetween.h"

using namespace lapline;

// PlaceBetween serves as an arbitrary component to look up.
class ComponentsUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        root = GameObject::Create("root", &scene);
        middle = GameObject::Create("middle", root->transform());
        leaf = GameObject::Create("leaf", middle->transform());
    }
    // Scene::Destroy takes effect during a frame, so a test has to call this before it can see a
    // destroyed component.
    void EndFrame() { engine.Frame(1 / 60.f); }
    Scene scene{"utils"};
    Engine engine{scene};
    GameObject* root = nullptr;
    GameObject* middle = nullptr;
    GameObject* leaf = nullptr;
};

TEST_F(ComponentsUtilsTest, PlainLookupFindsOnlyTheSameObject) {
    auto* onLeaf = leaf->AddComponent<PlaceBetween>();
    EXPECT_EQ(ComponentsUtils::GetRequiredComponent<PlaceBetween>(*leaf->transform()), onLeaf);
    EXPECT_EQ(ComponentsUtils::GetRequiredComponent<PlaceBetween>(*middle->transform()), nullptr);
}

TEST_F(ComponentsUtilsTest, ByReferenceKeepsALiveComponentAndRefillsADestroyedOne) {
    auto* elsewhere = root->AddComponent<PlaceBetween>();
    auto* own = leaf->AddComponent<PlaceBetween>();
    // Points at another object's component on purpose. A lookup from leaf would give own, so
    // finding elsewhere afterwards proves that none was made.
    Ref<PlaceBetween> field = elsewhere;
    EXPECT_TRUE(ComponentsUtils::GetRequiredComponent(*leaf->transform(), field));
    EXPECT_EQ(field.get(), elsewhere) << "a live component is kept without any lookup";

    Scene::Destroy(elsewhere);
    EndFrame();
    EXPECT_TRUE(ComponentsUtils::GetRequiredComponent(*leaf->transform(), field));
    EXPECT_EQ(field.get(), own) << "a destroyed one is replaced by the lookup";

    Ref<PlaceBetween> empty;
    EXPECT_FALSE(ComponentsUtils::GetRequiredComponent(*middle->transform(), empty));
    EXPECT_FALSE(empty.IsSet()) << "left empty when nothing is found";
}

TEST_F(ComponentsUtilsTest, ChildrenAndParentFormsSearchTheHierarchyButTrustAnyValueAlreadySet) {
    auto* inLeaf = leaf->AddComponent<PlaceBetween>();
    Ref<PlaceBetween> down;
    EXPECT_TRUE(ComponentsUtils::GetRequiredComponentInChildren(*root->transform(), down));
    EXPECT_EQ(down.get(), inLeaf);

    Ref<PlaceBetween> up;
    EXPECT_TRUE(ComponentsUtils::GetRequiredComponentInParent(*leaf->transform(), up));
    EXPECT_EQ(up.get(), inLeaf) << "the object itself comes first";
    Ref<PlaceBetween> none;
    // The search goes upwards only: the component on leaf, below middle, is not found.
    EXPECT_FALSE(ComponentsUtils::GetRequiredComponentInParent(*middle->transform(), none));
    EXPECT_FALSE(none.IsSet());

    // A destroyed component in the field still counts as present: no search, true.
    auto* doomed = middle->AddComponent<PlaceBetween>();
    Ref<PlaceBetween> stale = doomed;
    Scene::Destroy(doomed);
    EndFrame();
    EXPECT_TRUE(ComponentsUtils::GetRequiredComponentInChildren(*root->transform(), stale));
    // IsSet tells whether the field was ever given a value, while get() gives null once that
    // component is destroyed.
    EXPECT_TRUE(stale.IsSet());
    EXPECT_EQ(stale.get(), nullptr) << "the field was not searched again";
    EXPECT_TRUE(ComponentsUtils::GetRequiredComponentInParent(*leaf->transform(), stale));
    EXPECT_EQ(stale.get(), nullptr);
}
