#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "toolkit/ui/UIHoldButton.h"

namespace lapline::ui {
class Button;
class CanvasGroup;
class StyledInputField;
}  // namespace lapline::ui

namespace lapline {

// The hidden switch of the debug panel. On a player's device it starts locked: several quick
// taps on the (invisible) switch, or holding the hold button, open the panel with the password
// entry only; the right password unlocks the rest for the component's lifetime.
//
// The password is a setting: the authored `password`, replaced by $LAPLINE_DEBUG_PASSWORD when
// that is set. It is never logged, and an empty password unlocks nothing.
class UIDebugToggle : public Behaviour {
    LAPLINE_COMPONENT(UIDebugToggle, Behaviour)
public:
    static constexpr const char* kPasswordVariable = "LAPLINE_DEBUG_PASSWORD";

    Ref<ui::CanvasGroup> debugToggle;    // authored: the switch area, with a button
    Ref<GameObject> nonLockedPanel;      // authored
    Ref<GameObject> lockedPanel;         // authored: needs the password
    bool lockInEditor = false;           // authored
    int tryOpenTapCount = 4;             // authored
    float maxTryOpenDt = 0.25f;          // authored, seconds of real time
    Ref<GameObject> passwordPanel;       // authored
    bool passwordLocked = true;
    std::string password;                // authored
    Ref<UIHoldButton> holdUnlockButton;  // authored, optional
    Ref<ui::StyledInputField> passInput;  // authored
    Ref<ui::Button> passSumbitButton;    // authored, optional
    bool forceUnlockHideToggle = false;
    float lastTryOpenTime = 0.f;
    int tryOpenCount = 0;
    bool isVisible = false;

    void SetEnabled(bool enabled);
    void ToggleClicked();
    void SubmitPassword();

    void Awake() override;
    void Fields(FieldVisitor& v) override;

private:
    // The password in force: the environment's, else the authored one.
    std::string effectivePassword_;
};

}  // namespace lapline
