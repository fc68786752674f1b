#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace lapline {

class Collider;
struct Collision;
class Scene;

// Declares a component class's type name and base. Put it first in the class body, and
// LAPLINE_REGISTER_COMPONENT(Class) in the .cpp so prefabs and scenes can create it by name.
#define LAPLINE_COMPONENT(Class, Base)                                       \
public:                                                                      \
    using Super = Base;                                                      \
    static constexpr const char* StaticTypeName() { return #Class; }         \
    const char* TypeName() const override { return #Class; }

// A piece of behaviour or data attached to a game object. Lifecycle hooks are called by the
// scene (see Scene.h for the rules); only components that override a hook are kept in its list.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    Scene* scene() const;

    virtual const char* TypeName() const = 0;
    // The component's authored fields (see FieldVisitor.h).
    virtual void Fields(FieldVisitor& v) {}
    // Behaviours override; plain components are always enabled.
    virtual bool enabled() const { return true; }
    bool isActiveAndEnabled() const { return enabledState_; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { hooks_ &= ~kFixedUpdate; }
    virtual void Update() { hooks_ &= ~kUpdate; }
    virtual void LateUpdate() { hooks_ &= ~kLateUpdate; }
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}

    bool IsAwake() const { return awoken_; }
    bool IsStarted() const { return started_; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    friend class Behaviour;
    friend class Instantiator;
    friend class InstantiatorAccess;
    friend class NodeBuilder;
    enum : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    GameObject* gameObject_ = nullptr;
    std::uint8_t hooks_ = kFixedUpdate | kUpdate | kLateUpdate;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable has run without a matching OnDisable
    bool inStartQueue_ = false;
    bool inLists_ = false;
};

// A component that can be switched on and off, and owns coroutines.
class Behaviour : public Component {
public:
    ~Behaviour() override;
    bool enabled() const override { return enabled_; }
    void SetEnabled(bool value);

    // Starts a routine now: it runs to its first wait before this returns. Returns its id.
    std::uint64_t StartCoroutine(Coroutine routine);
    void StopCoroutine(std::uint64_t id);
    void StopAllCoroutines();

    void Fields(FieldVisitor& v) override { v("enabled", enabled_); }

private:
    bool enabled_ = true;
};

}  // namespace lapline
