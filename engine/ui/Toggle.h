#pragma once
#include "engine/assets/AuthoredEvent.h"
#include "engine/ui/Selectable.h"

namespace lapline::ui {

// A control that flips `isOn` when clicked and raises `onValueChanged` with the new value. Its
// check `graphic` is shown while on and hidden (faded out, still laid out) while off.
class Toggle : public Selectable, public IPointerClickHandler {
    LAPLINE_COMPONENT(Toggle, Selectable)
public:
    void Fields(FieldVisitor& v) override;
    void Awake() override;

    Ref<Graphic> graphic;  // authored: the check mark
    AuthoredEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the value; raises onValueChanged when it changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& e) override;

private:
    void ShowCheck();
    bool isOn_ = true;
};

}  // namespace lapline::ui
