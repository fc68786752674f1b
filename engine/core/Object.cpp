#include "engine/core/Object.h"

#include <vector>

namespace lapline {
namespace {
// Handle table: a slot per live object; a slot's generation changes when it is freed, which
// invalidates every handle to the old occupant.
struct Table {
    std::vector<Object::HandleSlot> slots;
    std::vector<std::uint32_t> freeList;
};
Table& Handles() {
    static Table t;
    return t;
}
int nextInstanceId = 1;
}  // namespace

Object::Object() : instanceId_(nextInstanceId++) {
    auto& t = Handles();
    if (!t.freeList.empty()) {
        handleIndex_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        handleIndex_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
        handleSlots_ = t.slots.data();
        handleCount_ = static_cast<std::uint32_t>(t.slots.size());
    }
    t.slots[handleIndex_].object = this;
    handleGen_ = t.slots[handleIndex_].generation;
}

Object::~Object() {
    auto& t = Handles();
    HandleSlot& s = t.slots[handleIndex_];
    s.object = nullptr;
    ++s.generation;
    t.freeList.push_back(handleIndex_);
}

}  // namespace lapline
