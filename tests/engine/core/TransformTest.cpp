#include <gtest/gtest.h>

#include <vector>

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

// The world cache and the version are kept apart (each read cleans only its own), so a change
// must reach a descendant whichever of the two was read since.
TEST(Transform, VersionAndWorldFollowAncestorsWhicheverWasReadLast) {
    Scene scene;
    GameObject* root = GameObject::Create("root", &scene);
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    Transform* r = root->transform();
    Transform* l = leaf->transform();
    leaf->transform()->SetLocalPosition({0, 0, 1});

    std::uint64_t v = l->version();
    r->SetLocalPosition({1, 0, 0});
    EXPECT_GT(l->version(), v) << "an ancestor's move counts";
    v = l->version();
    EXPECT_TRUE(Near(l->position(), {1, 0, 1}));

    // Only the version read since the last change, then the world only.
    r->SetLocalPosition({2, 0, 0});
    EXPECT_GT(l->version(), v);
    v = l->version();
    r->SetLocalPosition({3, 0, 0});
    EXPECT_TRUE(Near(l->position(), {3, 0, 1}));
    r->SetLocalPosition({4, 0, 0});
    EXPECT_GT(l->version(), v);
    EXPECT_TRUE(Near(l->position(), {4, 0, 1}));

    // Writing what is already there changes nothing.
    v = l->version();
    r->SetLocalPosition({4, 0, 0});
    r->SetLocalRotation(glm::quat(1, 0, 0, 0));
    r->SetLocalScale({1, 1, 1});
    r->SetPositionAndRotation({4, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(l->version(), v);

    // A re-parenting under a moved object counts too, and the world follows the new parent.
    GameObject* other = GameObject::Create("other", &scene);
    other->transform()->SetLocalPosition({0, 5, 0});
    l->SetParent(other->transform(), false);
    EXPECT_GT(l->version(), v);
    EXPECT_TRUE(Near(l->position(), {0, 5, 1}));
}

// A position or rotation read works out that alone while the rest stays stale: the values must be
// exactly those of the full composition, and later moves must still reach everything below.
TEST(Transform, PositionOrRotationReadAloneGivesTheFullCompositionsValues) {
    Scene scene;
    auto chain = [&](const char* name) {
        GameObject* root = GameObject::Create(name, &scene);
        GameObject* mid = GameObject::Create("mid", root->transform());
        GameObject* leaf = GameObject::Create("leaf", mid->transform());
        mid->transform()->SetLocalPosition({0.3f, -1.7f, 2.1f});
        mid->transform()->SetLocalRotation(QuaternionMath::Euler(10, 33, -7));
        mid->transform()->SetLocalScale({1.1f, -0.9f, 1.3f});
        leaf->transform()->SetLocalPosition({1.9f, 0.7f, -0.4f});
        return std::vector<Transform*>{root->transform(), mid->transform(), leaf->transform()};
    };
    const auto a = chain("a");  // positions and rotations read, often alone
    const auto b = chain("b");  // whole matrices read
    for (int step = 0; step < 6; ++step) {
        const glm::vec3 p(0.37f * step, 1.f - 0.21f * step, 0.13f * step * step);
        const glm::quat q = QuaternionMath::Euler(7.f * step, 41.f * step, -3.f * step);
        for (const auto& c : {a, b}) c[0]->SetPositionAndRotation(p, q);
        if (step % 3 == 1) {
            for (const auto& c : {a, b}) c[1]->SetLocalPosition(c[1]->localPosition() + glm::vec3(0.5f));
        }
        // Alternately the leaf alone, the middle then the leaf, and every matrix.
        if (step % 3 == 0) {
            EXPECT_EQ(a[2]->position(), glm::vec3(b[2]->localToWorldMatrix()[3]));
            EXPECT_EQ(a[2]->forward(), b[2]->forward());
        }
        if (step % 3 == 1) {
            EXPECT_EQ(a[1]->rotation(), b[1]->rotation());
            EXPECT_EQ(a[1]->position(), glm::vec3(b[1]->localToWorldMatrix()[3]));
            EXPECT_EQ(a[2]->position(), glm::vec3(b[2]->localToWorldMatrix()[3]));
            EXPECT_EQ(a[2]->rotation(), b[2]->rotation());
        }
        for (int i = 0; i < 3; ++i) {
            if (step % 3 == 2) {
                EXPECT_EQ(a[i]->localToWorldMatrix(), b[i]->localToWorldMatrix()) << step << " " << i;
            }
            EXPECT_EQ(a[i]->position(), b[i]->position()) << step << " " << i;
        }
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i]->localToWorldMatrix(), b[i]->localToWorldMatrix());
        EXPECT_EQ(a[i]->rotation(), b[i]->rotation());
    }
    // Only rotations read for a while, then only positions: each move must still reach the leaf.
    for (int step = 0; step < 6; ++step) {
        const glm::quat q = QuaternionMath::Euler(0.f, 20.f * step, 5.f);
        for (const auto& c : {a, b}) c[0]->SetLocalRotation(q);
        b[2]->localToWorldMatrix();  // b's leaf composed whole
        if (step < 3) {
            EXPECT_EQ(a[2]->rotation(), b[2]->rotation()) << step;
        } else {
            EXPECT_EQ(a[2]->position(), b[2]->position()) << step;
        }
    }
}
