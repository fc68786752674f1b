/*
 * Keeps two process-wide lists of registered properties, floats and colours, that the Add
 * overloads append to and that FindFloat and FindColor search through one shared template.
 */
#include "engine/anim/AnimatedProperties.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace lapline {
namespace {
// A function-local static is built on first use, so a registration that runs during another source
// file's static initialisation still finds a live vector.
std::vector<AnimatedProperties::FloatProperty>& Floats() {
    static std::vector<AnimatedProperties::FloatProperty> v;
    return v;
}
std::vector<AnimatedProperties::ColorProperty>& Colors() {
    static std::vector<AnimatedProperties::ColorProperty> v;
    return v;
}

template <class P>
const P* Find(const std::vector<P>& registry, const GameObject& go, std::string_view component,
              std::string_view name, Component** found) {
    for (auto& c : go.components()) {
        if (c->IsDestroyed()) continue;
        for (auto& p : registry) {
            if (p.name != name || !p.accepts(*c)) continue;
            if (component != c->TypeName() && component != p.type) continue;
            if (found) *found = c.get();
            // This points into the registry's vector, which a later Add may reallocate, so the
            // pointer holds only until the next registration.
            return &p;
        }
    }
    // Here `found` keeps whatever the caller put in it.
    return nullptr;
}
}  // namespace

void AnimatedProperties::Add(FloatProperty p) { Floats().push_back(std::move(p)); }
void AnimatedProperties::Add(ColorProperty p) { Colors().push_back(std::move(p)); }

const AnimatedProperties::FloatProperty* AnimatedProperties::FindFloat(const GameObject& go, std::string_view component,
                                                                       std::string_view name, Component** found) {
    return Find(Floats(), go, component, name, found);
}

const AnimatedProperties::ColorProperty* AnimatedProperties::FindColor(const GameObject& go, std::string_view component,
                                                                       std::string_view name, Component** found) {
    return Find(Colors(), go, component, name, found);
}

}  // namespace lapline
