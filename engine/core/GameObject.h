#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace lapline {

class Scene;

// A scene object: it owns its Transform (always its first component), its other components and
// its children. activeSelf is its own switch; activeInHierarchy also needs every ancestor.
class GameObject final : public Object {
public:
    // Creates an object at the root of `scene` (the current scene when null).
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
    // Creates an object under `parent` (local placement zero).
    static GameObject* Create(std::string name, Transform* parent);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds a component made elsewhere (prefab loading, cloning); lifecycle runs as for AddComponent.
    Component* AttachComponent(std::unique_ptr<Component> c);

    template <class T> T* GetComponent() const {
        for (auto& c : components_) {
            if (c->IsDestroyed()) continue;
            if (auto* t = ComponentCast<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth-first in sibling order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->parent_) {
            if (!includeInactive && !g->activeInHierarchy_) continue;
            if (auto* t = g->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* g = this; g; g = g->parent_) {
            if (!includeInactive && !g->activeInHierarchy_) continue;
            for (auto* t : g->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }

    // Bumped whenever any object anywhere is attached, detached, reordered among its siblings,
    // activated or deactivated in the hierarchy, or gains or loses a component: systems that keep
    // flattened views of a tree (the UI) rebuild them only when it moves.
    static std::uint64_t HierarchyVersion() { return hierarchyVersion_; }
    // A change that no one object names: every subtree counts as changed.
    static void BumpHierarchyVersion() { everywhereVersion_ = ++hierarchyVersion_; }
    // A change at this object (a component of it enabled or disabled, ...), as one of those above.
    void MarkHierarchyChanged();
    // The HierarchyVersion() of the last change at this object or below it (or everywhere): a view
    // of one subtree (a canvas) is still good while this stays at the version it was built at.
    static std::uint64_t EverywhereVersion() { return everywhereVersion_; }  // the last such change
    std::uint64_t subtreeVersion() const { return subtreeVersion_ > everywhereVersion_ ? subtreeVersion_ : everywhereVersion_; }
    // Bumped whenever any object's layer is set to another one (what systems read of layers is
    // still good while this stays).
    static std::uint64_t LayerVersion() { return layerVersion_; }

    // Walks this object and its descendants depth-first (parent before children).
    template <class F> void ForEachInHierarchy(F&& f) {
        f(this);
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInHierarchy(f);
    }

private:
    friend class Scene;
    friend class Transform;
    friend class Instantiator;
    friend class InstantiatorAccess;
    friend class NodeBuilder;
    friend class Prefabs;
    GameObject(std::string name, Scene* scene);

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    void RefreshActive();
    std::unique_ptr<GameObject> DetachFromParent();
    void AttachTo(GameObject* parent, std::unique_ptr<GameObject> self, int index);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::uint64_t subtreeVersion_ = 0;
    static inline std::uint64_t hierarchyVersion_ = 1;
    static inline std::uint64_t everywhereVersion_ = 1;
    static inline std::uint64_t layerVersion_ = 1;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent(bool inc) const {
    return gameObject_->GetComponentInParent<T>(inc);
}
template <class T> std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}
template <class T> std::vector<T*> Component::GetComponentsInParent(bool inc) const {
    return gameObject_->GetComponentsInParent<T>(inc);
}

}  // namespace lapline
