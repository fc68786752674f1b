#include "engine/anim/AnimationBinding.h"

#include <string_view>

namespace lapline {
namespace {
// "name.c" → name and the index of c in `channels`; false when there is no such suffix.
bool SplitChannel(std::string_view p, std::string_view channels, std::string_view& name, int& channel) {
    if (p.size() < 3 || p[p.size() - 2] != '.') return false;
    const auto i = channels.find(p.back());
    if (i == std::string_view::npos) return false;
    name = p.substr(0, p.size() - 2);
    channel = static_cast<int>(i);
    return true;
}
}  // namespace

bool AnimationBinding::Parse(std::string& error) {
    const bool transformSide = component.empty() || component == "Transform";
    std::string_view name;
    if (transformSide && SplitChannel(property, "xyz", name, channel)) {
        if (name == "localPosition") target = Target::LocalPosition;
        else if (name == "localEulerAngles") target = Target::LocalEulerAngles;
        else if (name == "localScale") target = Target::LocalScale;
        else name = {};
        if (!name.empty()) return true;
    }
    if (property == "active" && (component.empty() || component == "GameObject")) {
        target = Target::Active;
        channel = 0;
        return true;
    }
    if (component.empty() || component == "Transform" || component == "GameObject") {
        error = "unknown property \"" + property + "\" (expected localPosition.x|y|z, localEulerAngles.x|y|z, "
                "localScale.x|y|z or active, or a component's registered property)";
        return false;
    }
    if (property.empty()) {
        error = "missing the property of " + component;
        return false;
    }
    // A ".r/.g/.b/.a" suffix names a colour channel; whether the colour exists is known only when
    // the animator finds the component.
    if (SplitChannel(property, "rgba", name, channel)) {
        target = Target::ColorChannel;
        propertyName = std::string(name);
    } else {
        target = Target::Float;
        channel = 0;
        propertyName = property;
    }
    return true;
}

}  // namespace lapline
