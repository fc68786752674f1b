#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonFields.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/TempFolder.h"

namespace lapline {
namespace {

std::vector<std::string>* journal = nullptr;

// Writes each contact it receives as "<its object>.<hook>:<other collider's object>".
class ContactLog : public Behaviour {
    LAPLINE_COMPONENT(ContactLog, Behaviour)
public:
    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); if (onEnter) onEnter(other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", *c.collider);
        last = c;
        if (onCollision) onCollision(c);
    }
    std::function<void(Collider&)> onEnter;
    std::function<void(const Collision&)> onCollision;
    Collision last;

private:
    void Note(const char* hook, Collider& other) {
        if (journal) journal->push_back(name() + "." + hook + ":" + other.gameObject()->name());
    }
};

// Gives its rigid body the same velocity every physics step, as a driving script does.
class Pusher : public Behaviour {
    LAPLINE_COMPONENT(Pusher, Behaviour)
public:
    glm::vec3 velocity{0.0f};
    void FixedUpdate() override {
        if (auto* rb = GetComponent<Rigidbody>()) rb->SetVelocity(velocity);
    }
};

class PhysicsComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Physics::ResetSettings();
        journal = &log;
    }
    void TearDown() override {
        journal = nullptr;
        scene.Clear();
        Physics::ResetSettings();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    GameObject* Object(const char* name, glm::vec3 position, Transform* parent = nullptr) {
        GameObject* go = parent ? GameObject::Create(name, parent) : GameObject::Create(name, &scene);
        go->transform()->SetPosition(position);
        return go;
    }
    // A box wall or zone: static unless given a rigid body elsewhere.
    BoxCollider* Box(GameObject* go, glm::vec3 size, bool trigger = false) {
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    // A car: a rigid body on the root, without gravity, its collider on a child "Bumper".
    GameObject* Car(const char* name, glm::vec3 position, glm::vec3 velocity) {
        GameObject* car = Object(name, position);
        auto* rb = car->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        car->AddComponent<Pusher>()->velocity = velocity;
        Box(Object((std::string(name) + "Bumper").c_str(), position, car->transform()), glm::vec3(1.0f));
        return car;
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

    std::vector<std::string> log;
    Scene scene{"physics"};
    Engine engine{scene};
    PhysicsSystem physics{engine};
};

TEST_F(PhysicsComponentsTest, TriggerEnterAndExitReachEveryBehaviourOnBothSides) {
    GameObject* line = Object("Line", {0, 0, 0});
    Box(line, {1, 4, 10}, true);
    line->AddComponent<ContactLog>();
    line->AddComponent<ContactLog>()->SetEnabled(false);  // disabled behaviours are told too
    GameObject* car = Car("Car", {-5, 0, 0}, {10, 0, 0});
    car->AddComponent<ContactLog>();
    car->transform()->GetChild(0)->gameObject()->AddComponent<ContactLog>();
    Frames(100);  // 2 s at 10 units/s: from x = -5 to 15, across the line
    EXPECT_EQ(Count("Line.TriggerEnter:CarBumper"), 2);
    EXPECT_EQ(Count("Line.TriggerExit:CarBumper"), 2);
    EXPECT_EQ(Count("Car.TriggerEnter:Line"), 1);  // the rigid body's object
    EXPECT_EQ(Count("CarBumper.TriggerEnter:Line"), 1);  // the collider's own object
    EXPECT_EQ(Count("Car.TriggerExit:Line"), 1);
    EXPECT_EQ(log.size(), 8u);
    EXPECT_NEAR(car->transform()->position().x, 15.0f, 1e-3f);  // written back every step
}

TEST_F(PhysicsComponentsTest, CollisionOnAChildColliderReachesTheRigidBodysObject) {
    GameObject* wall = Object("Wall", {5, 0, 0});
    BoxCollider* wallBox = Box(wall, {1, 5, 5});
    auto* wallLog = wall->AddComponent<ContactLog>();
    GameObject* car = Car("Car", {0, 0, 0}, {5, 0, 0});
    auto* carLog = car->AddComponent<ContactLog>();
    Frames(60);
    EXPECT_EQ(Count("Wall.CollisionEnter:CarBumper"), 1);
    EXPECT_EQ(Count("Car.CollisionEnter:Wall"), 1);
    ASSERT_EQ(log.size(), 2u);

    // The wall sees the car's collider, its body and the body's object.
    const Collision& w = wallLog->last;
    EXPECT_EQ(w.rigidbody.get(), car->GetComponent<Rigidbody>());
    EXPECT_EQ(w.gameObject.get(), car);
    EXPECT_EQ(w.transform.get(), car->transform());
    ASSERT_GT(w.contactCount, 0);
    EXPECT_NEAR(w.contacts[0].normal.x, 1.0f, 1e-3f);  // from the car towards the wall
    EXPECT_EQ(w.contacts[0].thisCollider.get(), wallBox);
    EXPECT_NEAR(w.relativeVelocity.x, 5.0f, 1e-3f);     // the car came at it at 5 units/s
    // The car sees the static wall: no body, the wall's own object.
    const Collision& c = carLog->last;
    EXPECT_EQ(c.collider.get(), wallBox);
    EXPECT_FALSE(c.rigidbody);
    EXPECT_EQ(c.gameObject.get(), wall);
    EXPECT_NEAR(c.contacts[0].normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(c.relativeVelocity.x, -5.0f, 1e-3f);
    EXPECT_NEAR(car->transform()->position().x, 4.0f, 0.02f);  // stopped against the wall
}

TEST_F(PhysicsComponentsTest, ObjectsDestroyedInCallbacksCauseNoCrash) {
    GameObject* zone = Object("Zone", {0, 0, 0});
    Box(zone, {2, 4, 10}, true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    // Two cars enter in the same step. The first callback destroys both: A at once, B at the
    // end of the frame (B lives till then, so this step's contacts still reach it).
    GameObject* a = Car("A", {-3, 0, -2}, {10, 0, 0});
    GameObject* b = Car("B", {-3, 0, 2}, {10, 0, 0});
    a->AddComponent<ContactLog>();
    b->AddComponent<ContactLog>();
    const Ref<GameObject> refA(a), refB(b);
    zoneLog->onEnter = [&](Collider&) {
        if (refA) Scene::DestroyImmediate(refA.get());
        if (refB) Scene::Destroy(refB.get());
    };
    Frames(50);
    EXPECT_EQ(Count("A.TriggerEnter:Zone"), 0) << testing::PrintToString(log);
    EXPECT_EQ(Count("Zone.TriggerEnter:BBumper"), 1);
    EXPECT_EQ(Count("B.TriggerEnter:Zone"), 1);
    for (const std::string& entry : log) EXPECT_EQ(entry.find("Exit"), std::string::npos) << entry;
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refB);
    EXPECT_EQ(physics.world().BodyCount(), 1u);  // only the zone is left
    EXPECT_FALSE(Physics::Raycast({0, 0, -2}, {1, 0, 0}, 20.0f));
}

TEST_F(PhysicsComponentsTest, TransformsAndBodiesFollowEachOther) {
    // A crate falls onto a floor and its transform follows; a box moved by code is found at
    // its new place, and so is one whose parent is moved or scaled; a kinematic paddle moved
    // through its transform pushes a ball.
    GameObject* floor = Object("Floor", {0, -0.5f, 0});
    Box(floor, {40, 1, 40});
    GameObject* crate = Object("Crate", {0, 3, 0});
    Box(crate, {1, 1, 1});
    crate->AddComponent<Rigidbody>();
    GameObject* post = Object("Post", {-10, 1, 0});
    Box(post, {1, 2, 1});
    GameObject* paddle = Object("Paddle", {5, 0.5f, 0});
    Box(paddle, {1, 1, 4});
    paddle->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* ball = Object("Ball", {6.5f, 0.5f, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    ball->AddComponent<Rigidbody>();
    Frames(5);
    post->transform()->SetPosition({10, 1, 0});
    RaycastHit hit;
    // Not synced yet (autoSyncTransforms is off): the ray still meets the post where it was.
    ASSERT_TRUE(Physics::Raycast({-20, 1.5f, 0}, {1, 0, 0}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject(), post);
    EXPECT_NEAR(hit.point.x, -10.5f, 1e-3f);
    Physics::SetAutoSyncTransforms(true);
    ASSERT_TRUE(Physics::Raycast({-20, 1.5f, 0}, {1, 0, 0}, hit, 100.0f));
    EXPECT_NEAR(hit.point.x, 9.5f, 1e-3f);
    Physics::SetAutoSyncTransforms(false);
    // Moved again, then a ray that takes in a collider enabled since (but not the move): the
    // next step still carries the move to the body.
    post->transform()->SetPosition({12, 1, 0});
    Box(Object("Stone", {0, 1, 20}), {1, 2, 1});
    ASSERT_TRUE(Physics::Raycast({-20, 1.5f, 0}, {1, 0, 0}, hit, 100.0f));
    EXPECT_NEAR(hit.point.x, 9.5f, 1e-3f);
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({-20, 1.5f, 0}, {1, 0, 0}, hit, 100.0f));
    EXPECT_NEAR(hit.point.x, 11.5f, 1e-3f);
    GameObject* section = Object("Section", {0, 0, 30});
    GameObject* marker = Object("Marker", {0, 1, 30}, section->transform());
    Box(marker, {1, 2, 1});
    Frames(2);
    ASSERT_TRUE(Physics::Raycast({-20, 1.5f, 30}, {1, 0, 0}, hit, 100.0f));
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-3f);
    section->transform()->SetPosition({4, 0, 30});
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({-20, 1.5f, 30}, {1, 0, 0}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject(), marker);
    EXPECT_NEAR(hit.point.x, 3.5f, 1e-3f);
    section->transform()->SetLocalScale({3, 1, 1});
    marker->transform()->SetPosition(marker->transform()->position());  // to where it is: no move
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({-20, 1.5f, 30}, {1, 0, 0}, hit, 100.0f));
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-3f);  // three times as wide about its centre at x = 4
    for (int i = 0; i < 100; ++i) {
        paddle->transform()->SetPosition({5 + 0.05f * i, 0.5f, 0});
        Frames(1);
    }
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
    EXPECT_GT(ball->transform()->position().x, 10.9f);  // pushed along by the paddle (now at 9.95)
}

TEST_F(PhysicsComponentsTest, CollidersUnderAMirroredSectionLieWhereTheyAreDrawn) {
    // A long box turned 30 degrees inside a section mirrored along x and scaled: probes at its
    // own local points, placed by its full transform, hit it; just beside it they miss.
    GameObject* section = Object("Section", {3, 0, 1});
    section->transform()->SetLocalScale({-1.5f, 1.5f, 1.5f});
    GameObject* block = Object("Block", {0, 0, 0}, section->transform());
    block->transform()->SetLocalPosition({1, 0, 2});
    block->transform()->SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    Box(block, {4, 1, 1});
    const Transform* t = block->transform();
    struct Probe { glm::vec3 local; bool hits; };
    const Probe probes[] = {{{1.9f, 0, 0}, true}, {{-1.9f, 0, 0.4f}, true}, {{0, 0, 0.6f}, false},
                            {{2.1f, 0, 0}, false}, {{1.9f, 0, -0.6f}, false}};
    for (const Probe& p : probes) {
        const glm::vec3 at = t->TransformPoint(p.local);
        SCOPED_TRACE(testing::Message() << "local " << p.local.x << "," << p.local.z);
        EXPECT_EQ(Physics::Raycast(at + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0f), p.hits);
    }
}

TEST_F(PhysicsComponentsTest, RigidbodyFieldsChangedByCodeReachTheBody) {
    GameObject* a = Object("A", {0, 0, 0});
    Box(a, {1, 1, 1});
    auto* rb = a->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetVelocity({10, 0, 0});  // before it has a body: handed over when it gets one
    Frames(10);
    EXPECT_NEAR(a->transform()->position().x, 2.0f, 1e-3f);
    rb->drag = 2.2f;  // a stopped car coasting: v *= 1 / (1 + 2.2 * 0.02) per step
    Frames(1);
    EXPECT_NEAR(rb->velocity().x, 10.0f / 1.044f, 1e-3f);
    rb->isKinematic = true;
    Frames(10);
    EXPECT_NEAR(a->transform()->position().x, 2.0f + 0.2f / 1.044f, 1e-3f);  // kinematic: stays
    rb->isKinematic = false;
    rb->useGravity = true;
    rb->constraints = RigidbodyConstraints::FreezePositionY;
    rb->SetVelocity({0, 0, 3});
    Frames(10);
    EXPECT_NEAR(a->transform()->position().y, 0.0f, 1e-4f);  // gravity cannot move a locked axis
    EXPECT_GT(a->transform()->position().z, 0.4f);
}

TEST_F(PhysicsComponentsTest, MeshColliderHitsCountTrianglesOverSubmeshesAndFollowMeshChanges) {
    auto mesh = std::make_shared<Mesh>("road");
    // Submesh 0: one quad at y = 0 over x, z in [0, 2]; submesh 1: one quad at y = 1 over x in [2, 4].
    mesh->SetVertices(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0},
                                             {2, 1, 0}, {2, 1, 2}, {4, 1, 2}, {4, 1, 0}});
    mesh->SetTriangles(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}, 0);
    mesh->SetTriangles(std::vector<std::uint32_t>{4, 5, 6, 4, 6, 7}, 1);
    GameObject* parent = Object("Section", {0, 0, 0});
    parent->transform()->SetLocalScale({-1, 1, 1});  // a mirrored section
    GameObject* road = Object("Road", {0, 0, 0}, parent->transform());
    road->SetLayer(8);
    auto* collider = road->AddComponent<MeshCollider>();
    collider->sharedMesh = mesh;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-1.5f, 5, 0.2f}, {0, -1, 0}, hit, 10.0f, 1 << 8));
    EXPECT_EQ(hit.triangleIndex, 1);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    ASSERT_TRUE(Physics::Raycast({-3.5f, 5, 1.8f}, {0, -1, 0}, hit, 10.0f, 1 << 8));
    EXPECT_EQ(hit.triangleIndex, 2);  // the first triangle of submesh 1
    EXPECT_EQ(hit.collider.get(), collider);
    EXPECT_EQ(hit.transform.get(), road->transform());
    EXPECT_FALSE(Physics::Raycast({-1.5f, 5, 0.2f}, {0, -1, 0}, 10.0f, 1 << 9));  // another layer

    // The generator rebuilds the mesh in place: the collider follows before the next query.
    mesh->SetVertices(std::vector<glm::vec3>{{0, 3, 0}, {0, 3, 2}, {2, 3, 2}, {2, 3, 0},
                                             {2, 1, 0}, {2, 1, 2}, {4, 1, 2}, {4, 1, 0}});
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({-1.5f, 5, 0.2f}, {0, -1, 0}, hit, 10.0f, 1 << 8));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-4f);
}

TEST_F(PhysicsComponentsTest, CollidersJoinTheNearestRigidbodyAndLeaveWhenDisabled) {
    GameObject* car = Object("Car", {0, 0, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->useGravity = false;
    BoxCollider* front = Box(Object("Front", {0, 0, 2}, car->transform()), {1, 1, 1});
    Box(Object("Back", {0, 0, -2}, car->transform()), {1, 1, 1});
    Frames(1);
    EXPECT_EQ(physics.world().BodyCount(), 1u);  // one body, two shapes
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 2}, {0, -1, 0}, hit, 10.0f));
    EXPECT_EQ(hit.collider.get(), front);
    EXPECT_EQ(hit.rigidbody.get(), rb);
    EXPECT_EQ(hit.transform.get(), car->transform());
    EXPECT_EQ(front->attachedRigidbody(), rb);
    const Bounds b = front->bounds();
    EXPECT_NEAR(b.center.z, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
    front->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(Physics::Raycast({0, 5, 2}, {0, -1, 0}, 10.0f));
    EXPECT_TRUE(Physics::Raycast({0, 5, -2}, {0, -1, 0}, 10.0f));
    // Without its rigid body the remaining collider is static: still there, moved by nothing.
    Scene::DestroyImmediate(rb);
    Frames(1);
    EXPECT_EQ(physics.world().BodyCount(), 1u);
    ASSERT_TRUE(Physics::Raycast({0, 5, -2}, {0, -1, 0}, hit, 10.0f));
    EXPECT_FALSE(hit.rigidbody);
    EXPECT_EQ(hit.transform.get(), hit.collider->transform());

    // Moved to another layer, then under another rigid body, by code: each reaches the world.
    GameObject* back = hit.collider->gameObject();
    back->SetLayer(8);
    Frames(1);
    EXPECT_FALSE(Physics::Raycast({0, 5, -2}, {0, -1, 0}, 10.0f, 1 << 0));
    ASSERT_TRUE(Physics::Raycast({0, 5, -2}, {0, -1, 0}, hit, 10.0f, 1 << 8));
    EXPECT_FALSE(hit.rigidbody);
    GameObject* truck = Object("Truck", {0, 0, -10});
    auto* truckBody = truck->AddComponent<Rigidbody>();
    truckBody->useGravity = false;
    Frames(1);
    back->transform()->SetParent(truck->transform());
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({0, 5, -2}, {0, -1, 0}, hit, 10.0f, 1 << 8));
    EXPECT_EQ(hit.rigidbody.get(), truckBody);
}

TEST_F(PhysicsComponentsTest, PrefabFieldsAuthorBodiesAndColliders) {
    const Json node = Json::parse(R"({
        "name": "Car",
        "components": [
            {"type": "Rigidbody", "mass": 2, "drag": 0.5, "useGravity": false, "isKinematic": false,
             "constraints": 112},
            {"type": "BoxCollider", "center": [0, 2, 0], "size": [8, 4, 16]}
        ],
        "children": [
            {"name": "Zone", "components": [{"type": "SphereCollider", "radius": 3, "isTrigger": true}]},
            {"name": "Pole", "transform": {"localPosition": [0, -3, 0]},
             "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4, "direction": 2}]}
        ]})");
    ContentErrors errors;
    GameObject* prefab = Prefabs::FromJson(node, "car.json", errors);
    ASSERT_TRUE(errors.ok()) << testing::PrintToString(errors.errors);
    GameObject* car = Instantiate(*prefab);
    auto* rb = car->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 2.0f);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3.9f, 10, 7.9f}, {0, -1, 0}, hit, 20.0f));  // the box's corner
    EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, -3, 10}, {0, 0, -1}, hit, 20.0f));  // the capsule lies along z
    EXPECT_EQ(hit.collider->gameObject()->name(), "Pole");
    EXPECT_NEAR(hit.point.z, 2.0f, 1e-3f);
    EXPECT_EQ(physics.world().BodyCount(), 2u);  // the car's compound, its trigger zone
    EXPECT_TRUE(car->transform()->Find("Zone")->GetComponent<SphereCollider>()->isTrigger);
    EXPECT_EQ(car->transform()->Find("Zone")->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
}

TEST_F(PhysicsComponentsTest, SettingsFileSetsLayerMatrixAndReportsBadLayers) {
    TempFolder content;
    ContentDir::SetOverride(content.Path());
    SafeFile::WriteAtomic(content / "physics.json",
                          R"({"gravity": [0, -20, 0], "ignoreLayerCollisions": [{"a": 8, "b": 9}]})");
    SafeFile::WriteAtomic(content / "bad.json", R"({"ignoreLayerCollisions": [{"a": 8, "b": 40}]})");
    ContentErrors errors;
    ASSERT_TRUE(Physics::LoadSettings("physics.json", errors));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 10));
    EXPECT_EQ(physics.world().GetGravity().y, -20.0f);
    EXPECT_FALSE(Physics::LoadSettings("bad.json", errors));
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_NE(errors.errors[0].find("ignoreLayerCollisions[0].b"), std::string::npos) << errors.errors[0];
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));  // a bad file changes nothing
    ContentDir::SetOverride("");

    // Objects on ignored layers pass through each other.
    GameObject* floor = Object("Floor", {0, -0.5f, 0});
    floor->SetLayer(9);
    Box(floor, {10, 1, 10});
    GameObject* ghost = Object("Ghost", {0, 1, 0});
    ghost->SetLayer(8);
    Box(ghost, {1, 1, 1});
    ghost->AddComponent<Rigidbody>();
    Frames(50);
    EXPECT_LT(ghost->transform()->position().y, -2.0f);
}

}  // namespace
}  // namespace lapline
