/*
 * Checks that a component type keeps one registered instance, which the first one created takes
 * and holds until it is destroyed. Each test adds components to a scene, then asks Instance() and
 * counts the captured log messages. Registration happens in the creation hooks, so it follows the
 * moment an object first becomes active and not the moment its component is added.
 */
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "toolkit/base/UniqueInstance.h"
#include "toolkit/pooling/PoolsManager.h"

using namespace lapline;

namespace {
class Jukebox : public UniqueInstance<Jukebox> {
    LAPLINE_COMPONENT(Jukebox, UniqueInstance<Jukebox>)
public:
    // Kept per object, so a test can tell whether a duplicate got its hook too.
    int awakeInstanceCalls = 0;

protected:
    void AwakeInstance() override { ++awakeInstanceCalls; }
};
LAPLINE_REGISTER_COMPONENT(Jukebox)

class UniqueInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    Scene scene{"unique"};
    Engine engine{scene};
    LogCapture logs;
};
}  // namespace

TEST_F(UniqueInstanceTest, SecondInstanceWarnsAndTheFirstStaysRegistered) {
    EXPECT_EQ(Jukebox::Instance(), nullptr) << "nothing registered before the first creation";
    auto* first = GameObject::Create("a", &scene)->AddComponent<Jukebox>();
    auto* second = GameObject::Create("b", &scene)->AddComponent<Jukebox>();

    EXPECT_EQ(Jukebox::Instance(), first);
    EXPECT_EQ(logs.CountOf("There is more than one instance of type lapline::Jukebox"), 1);
    EXPECT_EQ(first->awakeInstanceCalls, 1);
    EXPECT_EQ(second->awakeInstanceCalls, 1) << "the duplicate still gets its creation hook";
    engine.Frame(1 / 60.f);
    // A frame has to pass before this check means anything, since a destruction would only take
    // effect then.
    EXPECT_FALSE(second->IsDestroyed()) << "nothing is destroyed";
}

TEST_F(UniqueInstanceTest, DestroyedInstanceIsReplacedByTheNextOneWithoutWarning) {
    auto* first = GameObject::Create("a", &scene)->AddComponent<Jukebox>();
    Scene::Destroy(first->gameObject());
    // The slot reads as null once the frame has completed the destruction, which leaves it free
    // for the next instance.
    engine.Frame(1 / 60.f);
    EXPECT_EQ(Jukebox::Instance(), nullptr);

    auto* next = GameObject::Create("b", &scene)->AddComponent<Jukebox>();
    EXPECT_EQ(Jukebox::Instance(), next);
    // A warning is due only while another instance is alive, so a replacement registers silently.
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(UniqueInstanceTest, EachTypeHasItsOwnSlotAndInactiveObjectsRegisterWhenActivated) {
    GameObject* holder = GameObject::Create("managers", &scene);
    holder->SetActive(false);
    auto* pools = holder->AddComponent<PoolsManager>();
    EXPECT_EQ(PoolsManager::Instance(), nullptr) << "not created until its object is first active";
    // Created while the other manager is still waiting. It fills only its own type's slot, so the
    // activation below meets no rival and logs nothing.
    auto* jukebox = GameObject::Create("j", &scene)->AddComponent<Jukebox>();
    holder->SetActive(true);

    EXPECT_EQ(PoolsManager::Instance(), pools);
    EXPECT_EQ(Jukebox::Instance(), jukebox);
    // A second PoolsManager warns under its own type name, and the Jukebox already registered
    // plays no part in it.
    GameObject::Create("dup", &scene)->AddComponent<PoolsManager>();
    EXPECT_EQ(logs.CountOf("There is more than one instance of type lapline::PoolsManager"), 1);
    EXPECT_EQ(PoolsManager::Instance(), pools);
}
