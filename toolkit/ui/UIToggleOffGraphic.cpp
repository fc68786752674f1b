/*
 * Switches the object of one graphic on and off opposite to a toggle. Awake resolves the toggle,
 * subscribes and applies its current state; later changes arrive through the callback, and
 * OnDestroy unsubscribes.
 */
#include "toolkit/ui/UIToggleOffGraphic.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "toolkit/base/ComponentsUtils.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIToggleOffGraphic);

void UIToggleOffGraphic::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("offGraphic", offGraphic);
    v("toggle", toggle);
}

void UIToggleOffGraphic::Awake() {
    if (!ComponentsUtils::GetRequiredComponent(*this, toggle)) return;
    // Kept apart from the public field, so OnDestroy unsubscribes from this toggle even if the
    // field changes.
    subscribed_ = toggle;
    subscription_ = toggle->onValueChanged += [this](bool on) { Apply(on); };
    Apply(toggle->isOn());
}

void UIToggleOffGraphic::OnDestroy() {
    // The toggle may outlive this component.
    if (ui::Toggle* t = subscribed_.get()) t->onValueChanged -= subscription_;
}

void UIToggleOffGraphic::Apply(bool isOn) {
    if (ui::Graphic* g = offGraphic.get()) g->gameObject()->SetActive(!isOn);
}

}  // namespace lapline
