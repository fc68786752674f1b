/*
 * Keeps a shared list of the enabled lights in the order they were enabled, and the front one is
 * current. Lights enter and leave it through OnEnable and OnDisable, and the destructor also
 * removes them, so no dead pointer stays behind.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"

namespace lapline {
namespace {
std::vector<Light*>& Enabled() {
    static std::vector<Light*> list;
    return list;
}
}  // namespace

LAPLINE_REGISTER_COMPONENT(Light)

Light::~Light() { Light::OnDisable(); }

void Light::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("lightType", type);  // "type" names the component in prefab files
    v("color", color);
    v("intensity", intensity);
    v("ambientColor", ambientColor);
}

void Light::OnEnable() {
    if (registered_) return;
    Enabled().push_back(this);
    registered_ = true;
}

void Light::OnDisable() {
    if (!registered_) return;
    auto& list = Enabled();
    // Keeps the others' order: with A and B enabled, disabling A makes B current, and A re-enabled
    // goes last.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
}

Light* Light::current() {
    const auto& list = Enabled();
    return list.empty() ? nullptr : list.front();
}

}  // namespace lapline
