#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace lapline {

// Lookups of components that fill a caller's field once. Nothing is logged when nothing is
// found: each caller decides.
class ComponentsUtils {
public:
    // The component of type T on the same object as `parent`, or null.
    template <class T>
    static T* GetRequiredComponent(const Component& parent) {
        return parent.gameObject()->GetComponent<T>();
    }

    // Fills `componentToFind` from `parent`'s object unless it already holds a live component.
    // Returns whether it holds one now.
    template <class T>
    static bool GetRequiredComponent(const Component& parent, Ref<T>& componentToFind) {
        if (componentToFind) return true;
        componentToFind = parent.gameObject()->GetComponent<T>();
        return static_cast<bool>(componentToFind);
    }

    // Fills `componentToFind` from `parent`'s object or its children unless it was ever set (a
    // destroyed component still counts as set). Returns whether it holds one now.
    template <class T>
    static bool GetRequiredComponentInChildren(const Component& parent, Ref<T>& componentToFind) {
        if (componentToFind.IsSet()) return true;
        componentToFind = parent.gameObject()->GetComponentInChildren<T>();
        return static_cast<bool>(componentToFind);
    }

    // As the children form, searching `parent`'s object and then its ancestors.
    template <class T>
    static bool GetRequiredComponentInParent(const Component& parent, Ref<T>& componentToFind) {
        if (componentToFind.IsSet()) return true;
        componentToFind = parent.gameObject()->GetComponentInParent<T>();
        return static_cast<bool>(componentToFind);
    }
};

}  // namespace lapline
