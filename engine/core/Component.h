#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace lapline {

class Collider;
struct Collision;
class Scene;

// The place of a component class in the tree of declared component classes: its nearest
// declared base and its depth below Component. One constant per class (LAPLINE_COMPONENT), so
// telling whether a component is of a class is a walk up a few pointers, not a dynamic_cast.
struct ComponentType {
    const ComponentType* base;
    int depth;
    const char* name;
};

// Declares a component class's type name and base. Put it first in the class body, and
// LAPLINE_REGISTER_COMPONENT(Class) in the .cpp so prefabs and scenes can create it by name.
#define LAPLINE_COMPONENT(Class, Base)                                                       \
public:                                                                                      \
    using Super = Base;                                                                      \
    using DeclaredComponent = Class;                                                         \
    static constexpr const char* StaticTypeName() { return #Class; }                         \
    const char* TypeName() const override { return #Class; }                                 \
    static constexpr ::lapline::ComponentType kComponentType{&Base::kComponentType,          \
                                                             Base::kComponentType.depth + 1, \
                                                             #Class};                        \
    const ::lapline::ComponentType& componentType() const override { return kComponentType; }

// A piece of behaviour or data attached to a game object. Lifecycle hooks are called by the
// scene (see Scene.h for the rules); only components that override a hook are kept in its list.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    // Inline: read many times a frame. A component stays on the object it was made on, so its
    // transform is looked up once.
    Transform* transform() const { return transform_ ? transform_ : FindTransform(); }
    const std::string& name() const;
    Scene* scene() const;

    virtual const char* TypeName() const = 0;
    // The nearest class of this component's that declares itself with LAPLINE_COMPONENT.
    virtual const ComponentType& componentType() const { return kComponentType; }
    static constexpr ComponentType kComponentType{nullptr, 0, "Component"};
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
    Transform* FindTransform() const;
    GameObject* gameObject_ = nullptr;
    mutable Transform* transform_ = nullptr;  // gameObject_'s, once asked for
    std::uint8_t hooks_ = kFixedUpdate | kUpdate | kLateUpdate;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable has run without a matching OnDisable
    bool inStartQueue_ = false;
    bool inLists_ = false;
    Scene* listScene_ = nullptr;  // the scene whose update lists hold it, until they drop it
};

// `c` as a T when it is one, else null. For Component itself and for classes declared with
// LAPLINE_COMPONENT the declared types are compared; any other class (an interface a component
// implements, an undeclared intermediate base) is asked of the language's dynamic_cast.
template <class T>
concept DeclaredComponentClass = requires { typename T::DeclaredComponent; } &&
                                 std::is_same_v<typename T::DeclaredComponent, std::remove_cv_t<T>>;

template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return c;
    } else if constexpr (DeclaredComponentClass<T>) {
        static_assert(std::is_base_of_v<typename T::Super, std::remove_cv_t<T>>,
                      "LAPLINE_COMPONENT names a base the class does not derive from");
        if (!c) return nullptr;
        const ComponentType* type = &c->componentType();
        constexpr int depth = T::kComponentType.depth;
        while (type->depth > depth) type = type->base;
        return type == &T::kComponentType ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<const T>(const_cast<Component*>(c));
}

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
