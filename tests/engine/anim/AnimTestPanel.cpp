/*
 * Registers the test panel as a component and makes two of its values animatable by name, each
 * through a getter and a setter.
 */
#include "AnimTestPanel.h"

#include "engine/anim/AnimatedProperties.h"
#include "engine/assets/ComponentRegistry.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(AnimTestPanel)

namespace {
// Alpha is written through SetAlpha, tint straight into its field.
[[maybe_unused]] const bool kAlpha = AnimatedProperties::RegisterFloat<AnimTestPanel>(
    "alpha", [](AnimTestPanel& p) { return p.alpha; }, [](AnimTestPanel& p, float a) { p.SetAlpha(a); });
[[maybe_unused]] const bool kTint = AnimatedProperties::RegisterColor<AnimTestPanel>(
    "tint", [](AnimTestPanel& p) { return p.tint; }, [](AnimTestPanel& p, const Color& c) { p.tint = c; });
}  // namespace

}  // namespace lapline
