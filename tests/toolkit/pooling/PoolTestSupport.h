/*
 * Gives the pooling tests a scene they step by hand and a probe that counts lifecycle and pool
 * calls. SetUp builds the manager on an inactive object, so a test can make templates or fill the
 * preload list before StartManager switches it on. After that a test requests and releases copies,
 * advances time with Frame, and reads the outcome from the pool, the probes and the captured log.
 */
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace lapline {

// Counts what happens to the object it sits on: creation, deactivation and the pool's calls.
class PoolProbe : public Behaviour, public PooledObjectListener {
    LAPLINE_COMPONENT(PoolProbe, Behaviour)
public:
    void Awake() override {
        ++awakes;
        // Taken at creation, so tests can tell that a copy was placed and named before its hooks
        // ran.
        awakeLocalPosition = transform()->localPosition();
        awakeName = gameObject()->name();
    }
    void OnDisable() override { ++disables; }
    void OnReset() override { ++resets; }
    void OnRelease() override { ++releases; }

    int awakes = 0, disables = 0, resets = 0, releases = 0;
    glm::vec3 awakeLocalPosition{-1.f};
    std::string awakeName;
};

// A live scene with a pools manager (not yet created: call StartManager) and templates made from
// prefab JSON in the template store.
class PoolSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time is shared by all tests in the process, so each one starts from a reset clock.
        Time::Reset();
        managerObject = GameObject::Create("PoolsManager", &scene);
        // Switched off before the manager is added, so its creation hooks wait until
        // poolsContainer is set.
        managerObject->SetActive(false);
        container = GameObject::Create("Pools", managerObject->transform());
        manager = managerObject->AddComponent<PoolsManager>();
        manager->poolsContainer = container->transform();
    }
    void TearDown() override {
        for (GameObject* t : templates) Scene::DestroyImmediate(t);
    }

    void StartManager() { managerObject->SetActive(true); }
    void Frame(float dt = 1.f / 60.f) { engine.Frame(dt); }

    GameObject* Template(const std::string& json) {
        ContentErrors errors;
        GameObject* t = Prefabs::FromJson(Json::parse(json), "test template", errors);
        EXPECT_TRUE(errors.ok()) << (errors.errors.empty() ? "" : errors.errors.front());
        // A template that failed to load is not kept, so TearDown gets no null pointer.
        if (t) templates.push_back(t);
        return t;
    }
    // A poolable template with a probe on its root and on an inactive child.
    GameObject* CoinTemplate(const std::string& name = "Coin") {
        return Template(R"({"name":")" + name + R"(","components":[{"type":"PooledObject"},{"type":"PoolProbe"}],
                        "children":[{"name":"Sparkle","active":false,"components":[{"type":"PoolProbe"}]}]})");
    }
    // Throws std::out_of_range if the template has no pool yet.
    Pool& PoolOf(const GameObject* t) { return manager->pools.at(t->GetInstanceID()); }
    // The object must carry a PoolProbe, as the result is dereferenced unchecked.
    static PoolProbe& Probe(GameObject* go) { return *go->GetComponent<PoolProbe>(); }
    static PoolProbe& ChildProbe(GameObject* go) { return *go->transform()->GetChild(0)->gameObject()->GetComponent<PoolProbe>(); }
    static PooledObject& Pooled(GameObject* go) { return *go->GetComponent<PooledObject>(); }

    // Declared before the engine, which is built from a reference to it.
    Scene scene{"pools"};
    Engine engine{scene};
    LogCapture logs;
    GameObject* managerObject = nullptr;
    GameObject* container = nullptr;
    PoolsManager* manager = nullptr;
    std::vector<GameObject*> templates;
};

}  // namespace lapline
