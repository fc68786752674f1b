#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace lapline {

// Turns a scene component into the globally reachable single instance of its type:
//   class PoolsManager : public UniqueInstance<PoolsManager> { ... };
// The first component of type T to be created registers itself in T's slot; a later one, while
// the first is alive, only earns a warning and keeps working unregistered. Subclasses do their
// set-up in AwakeInstance, which runs right after registration in both cases.
template <class T>
class UniqueInstance : public Behaviour {
public:
    // The registered component, or null when none was created or it has been destroyed. Never
    // creates or searches for one.
    static T* Instance() { return instance.get(); }

    void Awake() final {
        if (instance) {
            Log::Warning(std::string("There is more than one instance of type lapline::") + T::StaticTypeName());
        } else {
            instance = static_cast<T*>(this);
        }
        AwakeInstance();
    }

protected:
    // The subclass's creation hook.
    virtual void AwakeInstance() {}

private:
    // Holds the first registered component; a destroyed one reads as empty, so the next component
    // created takes its place.
    static inline Ref<T> instance;
};

}  // namespace lapline
