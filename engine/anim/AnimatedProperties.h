#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace lapline {

// Named float and colour properties that animations may drive on a component type, beside its
// Fields() declaration. A type registers them once from its .cpp, for example
//   static const bool kAlpha = AnimatedProperties::RegisterFloat<CanvasGroup>(
//       "alpha", [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float a) { g.SetAlpha(a); });
// The setter is the component's own, so whatever it checks or refreshes runs for animated
// values too. Registrations are inherited: a property registered on a base type is found on
// components of derived types.
class AnimatedProperties {
public:
    struct FloatProperty {
        std::string type;  // the registering type's name
        std::string name;
        bool (*accepts)(Component&) = nullptr;
        std::function<float(Component&)> get;
        std::function<void(Component&, float)> set;
    };
    struct ColorProperty {
        std::string type;
        std::string name;
        bool (*accepts)(Component&) = nullptr;
        std::function<Color(Component&)> get;
        std::function<void(Component&, const Color&)> set;
    };

    template <class T, class Get, class Set>
    static bool RegisterFloat(const char* name, Get get, Set set) {
        Add(FloatProperty{T::StaticTypeName(), name, &Accepts<T>,
                          [get](Component& c) { return static_cast<float>(get(static_cast<T&>(c))); },
                          [set](Component& c, float v) { set(static_cast<T&>(c), v); }});
        return true;
    }
    template <class T, class Get, class Set>
    static bool RegisterColor(const char* name, Get get, Set set) {
        Add(ColorProperty{T::StaticTypeName(), name, &Accepts<T>,
                          [get](Component& c) { return Color(get(static_cast<T&>(c))); },
                          [set](Component& c, const Color& v) { set(static_cast<T&>(c), v); }});
        return true;
    }

    // The first component of `go` (in component order) that has the property `name` and whose
    // type name, or the registering type's name, is `component`; null when there is none.
    static const FloatProperty* FindFloat(const GameObject& go, std::string_view component, std::string_view name,
                                          Component** found);
    static const ColorProperty* FindColor(const GameObject& go, std::string_view component, std::string_view name,
                                          Component** found);

private:
    template <class T>
    static bool Accepts(Component& c) { return dynamic_cast<T*>(&c) != nullptr; }
    static void Add(FloatProperty p);
    static void Add(ColorProperty p);
};

}  // namespace lapline
