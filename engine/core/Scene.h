#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"

namespace lapline {

// Owns the root objects of a world and dispatches their components' lifecycle:
// - Awake once, when the object is first active in the hierarchy (an object created inactive
//   gets none until activated); then OnEnable when the component is enabled.
// - OnEnable / OnDisable on every change of the object's (or an ancestor's) activation or the
//   behaviour's enabled flag.
// - Start before the component's first FixedUpdate/Update: at the start of the next frame.
// - FixedUpdate / Update / LateUpdate each step or frame for started, active and enabled
//   components. Lists are walked by index over what was there when the walk began, so adding,
//   removing or destroying during a walk is safe; destroyed entries are swept afterwards.
// - Destroy takes effect at the end of the frame: OnDisable, then OnDestroy, then the memory.
// A scene that is not "live" (the store of prefab templates) runs no hook at all.
class Scene {
public:
    explicit Scene(std::string name = "Scene", bool live = true);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that new objects go to by default, and that scene-wide finds search.
    static Scene* Current();
    static void SetCurrent(Scene* scene);

    const std::string& name() const { return name_; }
    bool live() const { return live_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // Frame phases, called by the engine's frame loop in this order.
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunCoroutines();
    void RunLateUpdate();
    void RunEndOfFrameCoroutines();
    void FlushDestroyed();

    void SendApplicationQuit();
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

    // Marks for destruction at the end of the frame.
    static void Destroy(Object* object);
    static void Destroy(Object* object, float delaySeconds);
    // Destroys now (tools and tests; and the game's clean-up where it must not wait).
    static void DestroyImmediate(Object* object);

    // Scene-wide finds over active objects (or all with includeInactive), hierarchy order.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& r : roots_)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& r : roots_)
            for (auto* t : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }
    GameObject* FindByPath(std::string_view path) const;  // "Root/Child/Leaf"
    GameObject* FindByName(std::string_view name) const;  // first in hierarchy order
    GameObject* FindWithTag(std::string_view tag) const;

    // Removes every root object (OnDisable/OnDestroy run as for DestroyImmediate).
    void Clear();

    std::size_t UpdateListSize() const { return update_.size(); }

    // Coroutine scheduling (used by Behaviour).
    std::uint64_t StartCoroutine(Behaviour* owner, Coroutine routine);
    void StopCoroutine(std::uint64_t id);
    void StopCoroutinesOf(const Behaviour* owner);

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;

    // Lifecycle plumbing.
    void ActivateComponent(Component* c);      // Awake if needed, OnEnable when enabled
    void EnableComponent(Component* c);        // OnEnable, queue Start
    void DisableComponent(Component* c);       // OnDisable
    void OnHierarchyActivated(GameObject* go);    // after activeInHierarchy became true
    void OnHierarchyDeactivated(GameObject* go);  // after activeInHierarchy became false
    void DestroyNow(Object* object);
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void SendDestroy(GameObject* go);
    void Bury(std::unique_ptr<GameObject> go);
    void Bury(std::unique_ptr<Component> c);
    void Sweep();
    // Leaves an empty place where a component being freed is listed (the sweep drops it).
    void Unlist(Component* c);
    void ResumeTask(CoroutineTask& task);
    void RunCoroutinePhase(bool endOfFrame);
    // Marks a walk that holds raw pointers to objects while it calls their hooks: what a hook
    // destroys at once keeps its memory until the outermost walk is over and the next sweep runs
    // (frame phases, broadcasts and destructions sweep when they end; activations and a routine's
    // first run leave it to those, since their callers may go on using the objects).
    class Walk {
    public:
        explicit Walk(Scene& s) : scene_(s) { ++scene_.walking_; }
        ~Walk() { --scene_.walking_; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        Scene& scene_;
    };
    // Calls `f` on every component of the scene, hierarchy order, as one walk.
    template <class F> void ForEachComponentInTree(F&& f);

    std::string name_;
    bool live_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> fixed_, update_, late_;
    struct PendingDestroy { std::uint32_t index, gen; float at; };
    std::vector<PendingDestroy> destroyQueue_;
    // Objects already dead but whose memory must outlive the walk in progress.
    std::vector<std::unique_ptr<GameObject>> graveObjects_;
    std::vector<std::unique_ptr<Component>> graveComponents_;
    std::vector<std::unique_ptr<CoroutineTask>> tasks_;
    std::uint64_t nextTaskId_ = 1;
    class ScratchList;
    std::vector<std::unique_ptr<std::vector<Object*>>> scratch_;
    std::size_t scratchDepth_ = 0;
    int walking_ = 0;
    bool needsSweep_ = false;
};

}  // namespace lapline
