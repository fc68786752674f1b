/*
 * Lets a component class register a factory under its own name, through a macro that runs during
 * static initialization, so that it can later be created from that name alone.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace lapline {

// Component types by name, so that prefabs, scenes and clones can create them.
class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    template <class T>
    static bool Register(const char* name) {
        // The lambda captures nothing, so it converts to the plain Factory pointer. T needs a
        // default constructor.
        Add(name, [] { return std::unique_ptr<Component>(new T()); });
        // The result only gives the macro's static constant something to be initialized with.
        return true;
    }
    static void Add(const char* name, Factory factory);
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace lapline

// Class is pasted into a variable name, so it must be a plain identifier without a namespace
// prefix. The same spelling becomes the registered name.
#define LAPLINE_REGISTER_COMPONENT(Class) \
    [[maybe_unused]] static const bool laplineRegistered_##Class = ::lapline::ComponentRegistry::Register<Class>(#Class);
