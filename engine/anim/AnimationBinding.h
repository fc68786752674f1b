#pragma once
#include <string>

namespace lapline {

// What one animation curve drives, on the animator's object or an object below it.
// Authored as {"path": "Child/Leaf", "component": "...", "property": "..."}:
//   Transform (component "" or "Transform"): "localPosition.x|y|z", "localEulerAngles.x|y|z"
//     (degrees), "localScale.x|y|z";
//   the object's own active flag (component "" or "GameObject"): "active" (on at 0.5 and above);
//   any other component: a float property, or a channel "<colour>.r|g|b|a" of a colour property,
//   that the component's type registered with AnimatedProperties (for example "alpha").
struct AnimationBinding {
    enum class Target { LocalPosition, LocalEulerAngles, LocalScale, Active, Float, ColorChannel };

    std::string path;       // "" for the animator's own object
    std::string component;  // the component's type name, for Float and ColorChannel
    std::string property;   // as authored
    Target target = Target::Float;
    int channel = 0;           // x y z / r g b a
    std::string propertyName;  // the registered name, for Float and ColorChannel

    // Fills target, channel and propertyName from component and property; false with `error`.
    bool Parse(std::string& error);
    bool SameAs(const AnimationBinding& o) const {
        return path == o.path && component == o.component && property == o.property;
    }
};

}  // namespace lapline
