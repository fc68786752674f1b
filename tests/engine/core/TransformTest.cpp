#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Scene.h"
#include "engine/math/QuaternionMath.h"

using namespace lapline;

namespace {
::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}
}  // namespace

TEST(Transform, WorldFromParentsIncludingNegativeScale) {
    Scene scene;
    GameObject* p = GameObject::Create("p", &scene);
    p->transform()->SetLocalPosition({10, 0, 0});
    p->transform()->SetLocalRotation(QuaternionMath::Euler(0, 90, 0));
    GameObject* c = GameObject::Create("c", p->transform());
    c->transform()->SetLocalPosition({0, 0, 5});
    // Yaw 90 turns +z into +x.
    EXPECT_TRUE(Near(c->transform()->position(), {15, 0, 0}));
    p->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    p->transform()->SetLocalScale({-1, 1, 1});
    c->transform()->SetLocalPosition({3, 0, 2});
    EXPECT_TRUE(Near(c->transform()->position(), {7, 0, 2})) << "a mirrored parent mirrors its children";
    EXPECT_TRUE(Near(c->transform()->InverseTransformPoint({7, 0, 2}), {0, 0, 0}));
}

TEST(Transform, ReparentKeepsWorldOrLocal) {
    Scene scene;
    GameObject* a = GameObject::Create("a", &scene);
    a->transform()->SetLocalPosition({1, 2, 3});
    GameObject* p = GameObject::Create("p", &scene);
    p->transform()->SetLocalPosition({10, 0, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    a->transform()->SetParent(p->transform(), true);
    EXPECT_TRUE(Near(a->transform()->position(), {1, 2, 3}));
    EXPECT_TRUE(Near(a->transform()->localPosition(), {-4.5f, 1, 1.5f}));
    a->transform()->SetParent(nullptr, false);
    EXPECT_TRUE(Near(a->transform()->position(), {-4.5f, 1, 1.5f}));
    // Refused: under its own descendant.
    GameObject* kid = GameObject::Create("kid", a->transform());
    a->transform()->SetParent(kid->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
}
