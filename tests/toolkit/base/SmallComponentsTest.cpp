/*
 * Checks two small scene helpers: one that moves its object midway between two others, and one
 * that switches its object off when it starts. The first acts only when Place is called, so its
 * test needs a frame only to complete a destruction. The second acts in the first frame, after the
 * creation hooks have run.
 */
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "toolkit/base/DisableOnStart.h"
#include "toolkit/base/PlaceBetween.h"

using namespace lapline;

namespace {
// Shared by all instances and kept between tests, so SetUp sets it back to zero.
int awakeCalls = 0;
class AwakeCounter : public Behaviour {
    LAPLINE_COMPONENT(AwakeCounter, Behaviour)
public:
    void Awake() override { ++awakeCalls; }
};
LAPLINE_REGISTER_COMPONENT(AwakeCounter)

class SmallComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        awakeCalls = 0;
    }
    Scene scene{"small"};
    Engine engine{scene};
};
}  // namespace

TEST_F(SmallComponentsTest, PlaceBetweenPutsItsObjectInTheMiddleAndNeedsBothEnds) {
    GameObject* parent = GameObject::Create("parent", &scene);
    // An offset parent shows that the midpoint is a world position: a local one would come out 100
    // too far in x.
    parent->transform()->SetPosition({100.f, 0.f, 0.f});
    GameObject* marker = GameObject::Create("marker", parent->transform());
    auto* place = marker->AddComponent<PlaceBetween>();
    GameObject* a = GameObject::Create("a", &scene);
    GameObject* b = GameObject::Create("b", &scene);
    a->transform()->SetPosition({0.f, 2.f, -4.f});
    b->transform()->SetPosition({10.f, 4.f, 8.f});

    place->obj1 = a->transform();
    place->Place();
    EXPECT_EQ(marker->transform()->position(), glm::vec3(100.f, 0.f, 0.f)) << "obj2 missing: unchanged";

    place->obj2 = b->transform();
    place->Place();
    const glm::vec3 p = marker->transform()->position();
    // The midpoint of the two ends: (0 + 10) / 2 = 5, (2 + 4) / 2 = 3 and (-4 + 8) / 2 = 2.
    EXPECT_NEAR(p.x, 5.f, 1e-4f);
    EXPECT_NEAR(p.y, 3.f, 1e-4f);
    EXPECT_NEAR(p.z, 2.f, 1e-4f);

    Scene::Destroy(a);
    engine.Frame(1 / 60.f);
    // Moves the marker off the old midpoint first, so that a Place still using the destroyed end
    // would show.
    marker->transform()->SetPosition({7.f, 7.f, 7.f});
    place->Place();
    EXPECT_EQ(marker->transform()->position(), glm::vec3(7.f)) << "a destroyed end counts as missing";
}

TEST_F(SmallComponentsTest, DisableOnStartHidesItsObjectAfterTheCreationHooksRan) {
    GameObject* panel = GameObject::Create("panel", &scene);
    panel->AddComponent<DisableOnStart>();
    // Added while the panel is still on. Under an inactive object its Awake would not have run,
    // and the count would be 0.
    GameObject::Create("child", panel->transform())->AddComponent<AwakeCounter>();
    EXPECT_TRUE(panel->activeSelf()) << "still on during its creation";
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(awakeCalls, 1) << "the child was created before the object went off";
}
