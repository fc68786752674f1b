#pragma once
#include <functional>
#include <string_view>

namespace lapline {

class Component;
class GameObject;

// Calls the methods that components declare beside their fields (v.Method("Name", fn) in
// Fields()), by name: the receivers of animation events and other authored calls.
class ComponentMethods {
public:
    // The method `name` that `component` declares; empty when it declares none.
    static std::function<void()> Find(Component& component, std::string_view name);
    // Calls `name` on every component of `go` that declares it, in component order, and returns
    // how many were called. Components destroyed by an earlier call are skipped.
    static int CallOnObject(GameObject& go, std::string_view name);
};

}  // namespace lapline
