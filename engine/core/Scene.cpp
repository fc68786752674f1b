/*
 * Runs the lifecycle of a scene's components and the destruction of its objects. Activation calls
 * Awake and OnEnable and queues the component; RunPendingStarts calls Start and enters it in the
 * three update lists, which the frame phases walk. Destroyed objects and components move to the
 * graves, and Sweep later prunes the lists and frees them. Callbacks can re-enter almost any of
 * this, so Sweep is called only where walking_ is zero, and walks use snapshots or indexes.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace lapline {
namespace {
Scene*& CurrentRef() {
    static Scene* s = nullptr;
    return s;
}
}  // namespace

Scene::Scene(std::string name, bool live) : name_(std::move(name)), live_(live) {
    // The first live scene becomes the current one; later scenes do not displace it.
    if (live_ && !CurrentRef()) CurrentRef() = this;
}

Scene::~Scene() {
    Clear();
    // What is left on the lists moved to another scene: it must not name this one any more.
    for (auto* list : {&fixed_, &update_, &late_})
        for (Component* c : *list)
            if (c) c->listScene_ = nullptr;
    tasks_.clear();
    if (CurrentRef() == this) CurrentRef() = nullptr;
}

Scene* Scene::Current() { return CurrentRef(); }
void Scene::SetCurrent(Scene* scene) { CurrentRef() = scene; }

// ---------------------------------------------------------------- lifecycle plumbing

void Scene::ActivateComponent(Component* c) {
    if (!live_ || c->IsDestroyed()) return;
    Walk walk(*this);
    if (!c->awoken_) {
        // Set before the call, so that an activation from inside Awake cannot run it a second
        // time.
        c->awoken_ = true;
        c->Awake();
    }
    GameObject* go = c->gameObject();
    // Awake may have destroyed the component or switched its object off, so both are tested again.
    if (c->IsDestroyed() || !go->activeInHierarchy_) return;
    if (c->enabled() && !c->enabledState_) EnableComponent(c);
}

void Scene::EnableComponent(Component* c) {
    Walk walk(*this);
    // enabledState_ says that OnEnable was delivered and no OnDisable has followed, which keeps
    // the two calls paired.
    c->enabledState_ = true;
    c->OnEnable();
    // A component switched off and on again before its Start is still queued only once.
    if (!c->started_ && !c->inStartQueue_ && !c->IsDestroyed()) {
        c->inStartQueue_ = true;
        startQueue_.push_back(c);
    }
}

void Scene::DisableComponent(Component* c) {
    if (!c->enabledState_) return;
    // Cleared before the call, so that disabling again from inside OnDisable does nothing.
    c->enabledState_ = false;
    c->OnDisable();
}

// Snapshot lists for the hierarchy walks, reused across calls (one per nesting depth) so that
// switching objects on and off allocates nothing once warm.
class Scene::ScratchList {
public:
    explicit ScratchList(Scene& s) : scene_(s) {
        // With two lists stored and depth 2, a third is made, and later walks at that depth reuse
        // it with its capacity. The lists sit behind pointers so that growing scratch_ does not
        // move one an outer walk is using.
        if (scene_.scratchDepth_ == scene_.scratch_.size())
            scene_.scratch_.push_back(std::make_unique<std::vector<Object*>>());
        list_ = scene_.scratch_[scene_.scratchDepth_++].get();
        list_->clear();
    }
    ~ScratchList() {
        list_->clear();
        --scene_.scratchDepth_;
    }
    std::vector<Object*>& operator*() { return *list_; }

private:
    Scene& scene_;
    std::vector<Object*>* list_;
};

void Scene::OnHierarchyActivated(GameObject* go) {
    Walk walk(*this);
    {
        ScratchList comps(*this);
        // A snapshot, because Awake and OnEnable may add or remove components. Added ones are
        // activated by AttachComponent, and removed ones stay in memory until Sweep.
        for (auto& c : go->components_) (*comps).push_back(c.get());
        for (Object* o : *comps) {
            // Stops when a callback has switched the object off again or begun its destruction.
            if (!go->activeInHierarchy_ || go->destroying_) return;
            ActivateComponent(static_cast<Component*>(o));
        }
    }
    ScratchList kids(*this);
    for (auto& ch : go->children_) (*kids).push_back(ch.get());
    for (Object* o : *kids) {
        if (!go->activeInHierarchy_ || go->destroying_) return;
        auto* k = static_cast<GameObject*>(o);
        // A callback may have moved the child elsewhere; its activity then follows its new parent.
        // Otherwise RefreshActive carries the change further down the tree.
        if (k->parent_ == go) k->RefreshActive();
    }
}

void Scene::OnHierarchyDeactivated(GameObject* go) {
    Walk walk(*this);
    {
        ScratchList comps(*this);
        for (auto& c : go->components_) (*comps).push_back(c.get());
        for (Object* o : *comps) {
            auto* c = static_cast<Component*>(o);
            // The cast is worth its cost only while some coroutine exists.
            if (!tasks_.empty())
                if (auto* b = dynamic_cast<Behaviour*>(c)) StopCoroutinesOf(b);
            DisableComponent(c);
        }
    }
    ScratchList kids(*this);
    for (auto& ch : go->children_) (*kids).push_back(ch.get());
    for (Object* o : *kids) {
        auto* k = static_cast<GameObject*>(o);
        if (k->parent_ == go) k->RefreshActive();
    }
}

// ---------------------------------------------------------------- frame phases

void Scene::RunPendingStarts() {
    ++walking_;
    // Components queued by a Start wait for the next call.
    const std::size_t n = startQueue_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = startQueue_[i];
        // Cleared even for a component that is then skipped, so that enabling it later can queue
        // it again.
        c->inStartQueue_ = false;
        if (c->IsDestroyed() || !c->enabledState_ || c->started_) continue;
        c->started_ = true;
        c->Start();
        // Enters all three lists whatever its hooks; Sweep later drops it from those whose bit is
        // clear.
        if (!c->IsDestroyed() && !c->inLists_) {
            c->inLists_ = true;
            c->listScene_ = this;
            fixed_.push_back(c);
            update_.push_back(c);
            late_.push_back(c);
        }
    }
    // Removes just the entries handled here; those added during the loop move to the front.
    startQueue_.erase(startQueue_.begin(), startQueue_.begin() + static_cast<std::ptrdiff_t>(n));
    if (--walking_ == 0 && needsSweep_) Sweep();
}

void Scene::RunFixedUpdate() {
    ++walking_;
    const std::size_t n = fixed_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = fixed_[i];
        // Unlist leaves null entries. A disabled component is passed over but keeps its place, so
        // its order is the same when it is enabled again.
        if (!c || !c->enabledState_ || !(c->hooks_ & Component::kFixedUpdate)) continue;
        c->FixedUpdate();
        // The call itself may clear the hook bit, and the sweep then takes the component off the
        // list.
        if (!(c->hooks_ & Component::kFixedUpdate)) needsSweep_ = true;
    }
    if (--walking_ == 0 && needsSweep_) Sweep();
}

void Scene::RunUpdate() {
    ++walking_;
    const std::size_t n = update_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = update_[i];
        if (!c || !c->enabledState_ || !(c->hooks_ & Component::kUpdate)) continue;
        c->Update();
        if (!(c->hooks_ & Component::kUpdate)) needsSweep_ = true;
    }
    if (--walking_ == 0 && needsSweep_) Sweep();
}

void Scene::RunLateUpdate() {
    ++walking_;
    const std::size_t n = late_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = late_[i];
        if (!c || !c->enabledState_ || !(c->hooks_ & Component::kLateUpdate)) continue;
        c->LateUpdate();
        if (!(c->hooks_ & Component::kLateUpdate)) needsSweep_ = true;
    }
    if (--walking_ == 0 && needsSweep_) Sweep();
}

void Scene::Sweep() {
    needsSweep_ = false;
    // A destroyed component leaves every list here, so it no longer names this scene.
    auto dead = [this](Component* c, std::uint8_t bit) {
        if (!c) return true;
        // A live component leaves only the lists whose bit is clear: with just kUpdate set it
        // leaves fixed_ and late_ and stays in update_.
        if (!c->IsDestroyed()) return !(c->hooks_ & bit);
        if (c->listScene_ == this) c->listScene_ = nullptr;
        return true;
    };
    std::erase_if(fixed_, [&](Component* c) { return dead(c, Component::kFixedUpdate); });
    std::erase_if(update_, [&](Component* c) { return dead(c, Component::kUpdate); });
    std::erase_if(late_, [&](Component* c) { return dead(c, Component::kLateUpdate); });
    std::erase_if(startQueue_, [](Component* c) { return c->IsDestroyed(); });
    // Freed last, because the pruning above still reads these components.
    graveComponents_.clear();
    graveObjects_.clear();
}

void Scene::Unlist(Component* c) {
    for (auto* list : {&fixed_, &update_, &late_})
        for (Component*& entry : *list)
            if (entry == c) entry = nullptr;
    c->listScene_ = nullptr;
    needsSweep_ = true;
}

template <class F>
void Scene::ForEachComponentInTree(F&& f) {
    // Collected first, since a callback may change the tree; the callers' IsDestroyed tests skip
    // what died on the way.
    std::vector<Component*> all;
    for (auto& r : roots_)
        r->ForEachInHierarchy([&](GameObject* g) {
            for (auto& c : g->components()) all.push_back(c.get());
        });
    {
        Walk walk(*this);
        for (Component* c : all) f(c);
    }
    if (walking_ == 0 && needsSweep_) Sweep();
}

void Scene::SendApplicationQuit() {
    ForEachComponentInTree([](Component* c) {
        // Reaches disabled components too, as long as they are awake, unlike pause and focus.
        if (!c->IsDestroyed() && c->IsAwake()) c->OnApplicationQuit();
    });
}

void Scene::SendApplicationPause(bool paused) {
    ForEachComponentInTree([paused](Component* c) {
        if (!c->IsDestroyed() && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
    });
}

void Scene::SendApplicationFocus(bool focused) {
    ForEachComponentInTree([focused](Component* c) {
        if (!c->IsDestroyed() && c->isActiveAndEnabled()) c->OnApplicationFocus(focused);
    });
}

// ---------------------------------------------------------------- destruction

namespace {
Scene* SceneOf(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go->scene();
    if (auto* c = dynamic_cast<Component*>(o)) return c->scene();
    return nullptr;
}
}  // namespace

void Scene::Destroy(Object* object) { Destroy(object, 0.f); }

void Scene::Destroy(Object* object, float delaySeconds) {
    if (!object || object->IsDestroyed()) return;
    Scene* s = SceneOf(object);
    if (!s) return;
    // Queues a handle, not a pointer, so an object that dies earlier or is queued twice resolves
    // to null later. It is not marked destroyed yet. A delay of 2 asked for at time 10 falls due
    // at 12, and a negative delay counts as zero.
    s->destroyQueue_.push_back(
        {object->HandleIndex(), object->HandleGeneration(), Time::time() + std::max(0.f, delaySeconds)});
}

void Scene::DestroyImmediate(Object* object) {
    if (!object || object->IsDestroyed()) return;
    Scene* s = SceneOf(object);
    if (!s) return;
    {
        Walk walk(*s);
        s->DestroyNow(object);
    }
    // Inside a callback the object is destroyed at once, but its memory waits for the outer walk's
    // sweep.
    if (s->walking_ == 0) s->Sweep();
}

void Scene::FlushDestroyed() {
    // Destroying may queue more destructions (OnDestroy handlers); they go in this same flush.
    // Those not yet due move to the front of the queue, in order; by index, since the queue may
    // grow meanwhile (the read position never falls behind the write position).
    const float now = Time::time();
    std::size_t kept = 0;
    {
        Walk walk(*this);
        for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
            // Copied, because DestroyNow may grow the queue and move its storage.
            const PendingDestroy p = destroyQueue_[i];
            if (p.at > now) {
                destroyQueue_[kept++] = p;
                continue;
            }
            if (Object* o = Object::FromHandle(p.index, p.gen)) DestroyNow(o);
        }
    }
    // With entries A due, B later and C due, B moves to slot 0, kept is 1, and the rest is cut
    // off.
    destroyQueue_.resize(kept);
    if (walking_ == 0 && needsSweep_) Sweep();
}

void Scene::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) DestroyGameObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponentNow(c);
}

// Notifies an object's components before its children and marks the object itself last. Nothing is
// freed here, so the tree stays whole while the handlers run.
void Scene::SendDestroy(GameObject* go) {
    // By index: an OnDestroy may destroy a later sibling at once, which takes it off the list.
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->IsDestroyed()) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c)) StopCoroutinesOf(b);
        if (live_ && c->awoken_) c->OnDestroy();
        // Set after OnDestroy, so that a Ref to the component still resolves inside its own
        // handler.
        c->destroyed_ = true;
        needsSweep_ = true;  // off the update lists
    }
    for (std::size_t i = 0; i < go->children_.size(); ++i) {
        GameObject* ch = go->children_[i].get();
        // Blocks SetActive, RefreshActive and a second destruction of the child while its handlers
        // run.
        ch->destroying_ = true;
        SendDestroy(ch);
    }
    go->destroyed_ = true;
}

void Scene::DestroyGameObjectNow(GameObject* go) {
    if (go->destroying_) return;
    // OnDisable for everything that was enabled, as a deactivation would do.
    if (go->activeInHierarchy_) {
        // Cleared first, so that the children see an inactive parent and pass the deactivation on.
        go->activeInHierarchy_ = false;
        if (live_) OnHierarchyDeactivated(go);
    }
    go->destroying_ = true;
    SendDestroy(go);
    // Moving this one pointer to the grave takes the whole subtree along, since parents own their
    // children.
    if (auto self = go->DetachFromParent()) Bury(std::move(self));
}

void Scene::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (c == go->transform()) {
        Log::Error("Cannot destroy the Transform of " + go->name() + "; destroy the object instead");
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(c)) StopCoroutinesOf(b);
    DisableComponent(c);
    // An OnDisable handler may already have destroyed the component; the test prevents a second
    // OnDestroy.
    if (live_ && c->awoken_ && !c->IsDestroyed()) c->OnDestroy();
    c->destroyed_ = true;
    needsSweep_ = true;
    go->MarkHierarchyChanged();
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Keeps the memory until Sweep, so a component can destroy itself from one of its own
            // methods.
            Bury(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void Scene::Bury(std::unique_ptr<GameObject> go) {
    graveObjects_.push_back(std::move(go));
    needsSweep_ = true;
}

void Scene::Bury(std::unique_ptr<Component> c) {
    graveComponents_.push_back(std::move(c));
    needsSweep_ = true;
}

void Scene::Clear() {
    {
        Walk walk(*this);
        // Runs until no root is left, so roots created by OnDestroy handlers go as well.
        while (!roots_.empty()) {
            GameObject* go = roots_.back().get();
            DestroyGameObjectNow(go);
        }
    }
    destroyQueue_.clear();
    if (walking_ == 0) Sweep();
}

// ---------------------------------------------------------------- finds

GameObject* Scene::FindByPath(std::string_view path) const {
    // "A/B/C" looks for a root named A and hands "B/C" to its Transform. If that fails, the next
    // root named A is tried. Inactive objects are found too.
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first || r->IsDestroyed()) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::FindByName(std::string_view name) const {
    GameObject* found = nullptr;
    for (auto& r : roots_) {
        r->ForEachInHierarchy([&](GameObject* g) {
            // The walk cannot stop early, so the test on `found` keeps the first match in
            // depth-first order. Inactive objects count.
            if (!found && g->name() == name && !g->IsDestroyed()) found = g;
        });
        if (found) break;
    }
    return found;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    for (auto& r : roots_) {
        r->ForEachInHierarchy([&](GameObject* g) {
            // Unlike the name searches, this one passes over inactive objects.
            if (!found && g->activeInHierarchy() && g->tag() == tag) found = g;
        });
        if (found) break;
    }
    return found;
}

}  // namespace lapline
