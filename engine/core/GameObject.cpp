/*
 * Builds the object tree and keeps ownership, activity and change versions in step. Create makes
 * an object, AttachTo moves its ownership into the parent's children or the scene's roots, and
 * RefreshActive then derives activeInHierarchy_ from that place. In a live scene a change of
 * activity goes on to the Scene, which runs the callbacks and visits the children; otherwise
 * RefreshActive walks the children itself.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace lapline {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Scene* scene) {
    if (!scene) scene = Scene::Current();
    std::unique_ptr<GameObject> go(new GameObject(std::move(name), scene));
    GameObject* raw = go.get();
    raw->AttachTo(nullptr, std::move(go), -1);
    // Must follow AttachTo: a root that is not yet among its scene's roots would be found
    // inactive.
    raw->RefreshActive();
    return raw;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    // The cast picks the Scene overload; a bare nullptr would fit both.
    if (!parent) return Create(std::move(name), static_cast<Scene*>(nullptr));
    GameObject* p = parent->gameObject();
    std::unique_ptr<GameObject> go(new GameObject(std::move(name), p->scene_));
    GameObject* raw = go.get();
    raw->AttachTo(p, std::move(go), -1);
    raw->RefreshActive();
    return raw;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " is outside 0-31 on " + name_);
        return;
    }
    if (layer != layer_) ++layerVersion_;
    layer_ = layer;
}

void GameObject::MarkHierarchyChanged() {
    const std::uint64_t v = ++hierarchyVersion_;
    // Ancestors take the same version because their subtrees contain this object. When the counter
    // goes from 41 to 42, this object and its ancestors read 42 and its siblings keep their older
    // number.
    for (GameObject* g = this; g; g = g->parent_) g->subtreeVersion_ = v;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || destroying_) return;
    activeSelf_ = value;
    RefreshActive();
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    MarkHierarchyChanged();
    // Runs after the component is on the list, so its Awake can already find it through
    // GetComponent.
    if (activeInHierarchy_ && scene_ && scene_->live()) scene_->ActivateComponent(raw);
    return raw;
}

void GameObject::RefreshActive() {
    if (destroying_) return;
    bool parentActive;
    if (parent_) {
        parentActive = parent_->activeInHierarchy_;
    } else {
        // A root is in the hierarchy only while it is one of its scene's roots.
        parentActive = false;
        if (scene_) {
            for (auto& r : scene_->roots_)
                if (r.get() == this) { parentActive = true; break; }
        }
    }
    const bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    // Stored before the children are visited, since their RefreshActive reads this flag.
    activeInHierarchy_ = now;
    MarkHierarchyChanged();
    if (scene_ && scene_->live()) {
        if (now) scene_->OnHierarchyActivated(this);
        else scene_->OnHierarchyDeactivated(this);
    } else {
        std::vector<GameObject*> kids;
        for (auto& ch : children_) kids.push_back(ch.get());
        for (auto* k : kids) k->RefreshActive();
    }
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    // Marked while parent_ is still set, so that the old ancestors count as changed too.
    MarkHierarchyChanged();
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            std::unique_ptr<GameObject> self = std::move(*it);
            list.erase(it);
            parent_ = nullptr;
            return self;
        }
    }
    return nullptr;
}

void GameObject::AttachTo(GameObject* parent, std::unique_ptr<GameObject> self, int index) {
    Scene* newScene = parent ? parent->scene_ : scene_;
    if (newScene != scene_) {
        ForEachInHierarchy([newScene](GameObject* g) { g->scene_ = newScene; });
    }
    parent_ = parent;
    // Comes after parent_ is set, so that the new ancestors are marked.
    MarkHierarchyChanged();
    auto& list = parent ? parent->children_ : scene_->roots_;
    // With three siblings, index 1 inserts before the second, while -1 or 4 appends.
    if (index < 0 || index > static_cast<int>(list.size())) list.push_back(std::move(self));
    else list.insert(list.begin() + index, std::move(self));
}

}  // namespace lapline
