/*
 * Moves copies between a first-in, first-out free queue and an unordered list of handed-out ones.
 * Each copy stores its index in that list, so lookup and removal need no search.
 */
#include "toolkit/pooling/Pool.h"

namespace lapline {

PooledObject* Pool::PopFree() {
    PooledObject* found = nullptr;
    while (!found && freeHead < freeObjects.size()) found = freeObjects[freeHead++].get();
    if (freeHead == freeObjects.size()) {
        freeObjects.clear();
        freeHead = 0;
    } else if (freeHead >= 32 && freeHead * 2 >= freeObjects.size()) {
        // Drop the consumed front so the queue does not creep along its storage.
        freeObjects.erase(freeObjects.begin(), freeObjects.begin() + static_cast<std::ptrdiff_t>(freeHead));
        freeHead = 0;
    }
    return found;
}

bool Pool::IsUsed(const PooledObject& copy) const {
    const int slot = copy.usedSlot;
    // The stored index alone proves nothing: comparing the entry with the copy rejects one that is
    // stale or belongs to another pool.
    return slot >= 0 && static_cast<std::size_t>(slot) < usedObjets.size() && usedObjets[slot] == &copy;
}

void Pool::AddUsed(PooledObject& copy) {
    if (IsUsed(copy)) return;
    copy.usedSlot = static_cast<int>(usedObjets.size());
    usedObjets.emplace_back(&copy);
}

bool Pool::RemoveUsed(PooledObject& copy) {
    if (!IsUsed(copy)) return false;
    const std::size_t slot = static_cast<std::size_t>(copy.usedSlot);
    const std::size_t last = usedObjets.size() - 1;
    if (slot != last) {
        usedObjets[slot] = usedObjets[last];
        // Removing slot 1 of 4 moves entry 3 into slot 1; without the new index, IsUsed would no
        // longer find the moved copy.
        if (PooledObject* moved = usedObjets[slot].get()) moved->usedSlot = static_cast<int>(slot);
    }
    usedObjets.pop_back();
    copy.usedSlot = -1;
    return true;
}

}  // namespace lapline
