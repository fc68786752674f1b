#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace lapline {

// A weak handle to a scene object or component. It tests false once its target is destroyed
// (as soon as destruction is requested, even before the memory goes at the end of the frame).
// IsSet() tells an empty handle from one whose target died.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        index_ = other.RawIndex();
        gen_ = other.RawGeneration();
    }

    T* get() const {
        if (index_ == kNone) return nullptr;
        Object* o = Object::FromHandle(index_, gen_);
        return static_cast<T*>(o);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    bool IsSet() const { return index_ != kNone; }
    void Reset() { index_ = kNone; gen_ = 0; }

    bool operator==(const Ref& o) const { return index_ == o.index_ && gen_ == o.gen_; }
    bool operator==(const T* p) const { return get() == p; }

    std::uint32_t RawIndex() const { return index_; }
    std::uint32_t RawGeneration() const { return gen_; }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    void Assign(T* target) {
        if (!target) return;
        const Object* o = target;
        index_ = o->HandleIndex();
        gen_ = o->HandleGeneration();
    }
    std::uint32_t index_ = kNone;
    std::uint32_t gen_ = 0;
};

}  // namespace lapline
