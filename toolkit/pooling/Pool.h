#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "toolkit/pooling/PooledObject.h"

namespace lapline {

// The copies of one template: free ones waiting for reuse, oldest given back first, and the ones
// handed out. Both lists keep their storage, so a warm pool hands out and takes back without
// allocating. Copies destroyed from outside stay listed until they are reached and are skipped.
class Pool {
public:
    int id = -1;
    Ref<PooledObject> prefab;
    // Copies made since the pool was created or last cleared; numbers the copies' names.
    int totalObjectsCount = 0;

    // Room in both lists, so that a pool of up to `n` copies never allocates to hand out or take back.
    void Reserve(std::size_t n) {
        freeObjects.reserve(n);
        usedObjets.reserve(n);
    }

    std::size_t FreeCount() const { return freeObjects.size() - freeHead; }
    // The i-th free copy, the one given back longest ago first (null if destroyed since).
    PooledObject* FreeAt(std::size_t i) const { return freeObjects[freeHead + i].get(); }
    void PushFree(PooledObject& copy) {
        // The consumed front makes room before the storage would grow.
        if (freeHead > 0 && freeObjects.size() == freeObjects.capacity()) {
            freeObjects.erase(freeObjects.begin(), freeObjects.begin() + static_cast<std::ptrdiff_t>(freeHead));
            freeHead = 0;
        }
        freeObjects.emplace_back(&copy);
    }
    // Takes the free copy given back longest ago; null when no live one is left.
    PooledObject* PopFree();

    std::size_t UsedCount() const { return usedObjets.size(); }
    bool IsUsed(const PooledObject& copy) const;
    void AddUsed(PooledObject& copy);
    // Removes the copy from the handed-out ones; false when it was not there.
    bool RemoveUsed(PooledObject& copy);

    // Hands every live listed copy to `f`, free ones first, then handed-out ones, and empties both
    // lists.
    template <class F>
    void TakeAll(F&& f) {
        std::vector<Ref<PooledObject>> all;
        all.reserve(FreeCount() + usedObjets.size());
        for (std::size_t i = freeHead; i < freeObjects.size(); ++i) all.push_back(freeObjects[i]);
        for (auto& r : usedObjets) all.push_back(r);
        freeObjects.clear();
        freeHead = 0;
        usedObjets.clear();
        for (auto& r : all) {
            if (PooledObject* p = r.get()) {
                p->usedSlot = -1;
                f(*p);
            }
        }
    }

private:
    std::vector<Ref<PooledObject>> freeObjects;  // a queue: live entries start at freeHead
    std::size_t freeHead = 0;
    std::vector<Ref<PooledObject>> usedObjets;   // each copy knows its index (usedSlot)
};

}  // namespace lapline
