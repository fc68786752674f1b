#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class PooledObjectListener;

// Marks the root of a poolable template, and of each copy a pool made from it.
class PooledObject : public Behaviour {
    LAPLINE_COMPONENT(PooledObject, Behaviour)
public:
    // The pool that owns this copy; −1 for the template, a copy made without a manager, or a copy
    // after the pools were cleared.
    int PoolId() const { return poolId; }
    // True while handed out; a new copy counts as handed out until first given back.
    bool Used() const { return used; }

    // Handed out: used, then OnReset on every listener of the subtree (depth-first).
    void Use();
    // Given back: not used, then OnRelease on every listener of the subtree (depth-first).
    void Release();
    void AddToPool(int id) { poolId = id; }
    void RemoveFromPool() { poolId = -1; }

    // A copy still owned by a pool must be given back, not destroyed: warns.
    void OnDestroy() override;

private:
    friend class Pool;
    void CallListeners(bool reset);

    int poolId = -1;
    bool used = true;
    int usedSlot = -1;  // index in the owning pool's list of handed-out copies
    // Listeners collected before they are called (a listener may change the hierarchy); kept to
    // reuse its storage, so a warm copy moves in and out of its pool without allocating.
    std::vector<std::pair<Ref<Component>, PooledObjectListener*>> listeners;
};

}  // namespace lapline
