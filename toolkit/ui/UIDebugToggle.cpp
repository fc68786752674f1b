/*
 * Controls which debug panels are visible, based on two flags: whether the panel is open and
 * whether the password is still pending. Awake settles the password and the lock, then connects
 * the controls. Taps, a completed hold and a submitted password all end in SetEnabled, which
 * applies both flags to the panels and the switch.
 */
#include "toolkit/ui/UIDebugToggle.h"

#include <cstdlib>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/StyledInputField.h"
#include "toolkit/base/PlayMode.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIDebugToggle);

void UIDebugToggle::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("debugToggle", debugToggle);
    v("nonLockedPanel", nonLockedPanel);
    v("lockedPanel", lockedPanel);
    v("lockInEditor", lockInEditor);
    v("tryOpenTapCount", tryOpenTapCount);
    v("maxTryOpenDt", maxTryOpenDt);
    v("passwordPanel", passwordPanel);
    v("password", password);
    v("holdUnlockButton", holdUnlockButton);
    v("passInput", passInput);
    v("passSumbitButton", passSumbitButton);
    v("forceUnlockHideToggle", forceUnlockHideToggle);
    v.Method("ToggleClicked", [this] { ToggleClicked(); });
    v.Method("SubmitPassword", [this] { SubmitPassword(); });
}

void UIDebugToggle::Awake() {
    const char* fromEnvironment = std::getenv(kPasswordVariable);
    // An environment variable that is set but empty counts as unset, so the authored password
    // stays in force.
    effectivePassword_ = fromEnvironment && *fromEnvironment ? fromEnvironment : password;
    // Outside the editor the lock is always on at first; in the editor only lockInEditor turns it
    // on. This must precede SetEnabled, which reads the flag.
    passwordLocked = !PlayMode::IsEditor() || lockInEditor;
    SetEnabled(false);
    // The handlers die with this component; its controls are its own children in practice, but a
    // handle keeps a control that outlives it from calling into a dead component.
    Ref<UIDebugToggle> self(this);
    if (ui::CanvasGroup* group = debugToggle.get()) {
        if (auto* button = group->gameObject()->GetComponent<ui::Button>()) {
            button->onClick += [self] { if (self) self->ToggleClicked(); };
        }
    }
    if (ui::Button* submit = passSumbitButton.get()) submit->onClick += [self] { if (self) self->SubmitPassword(); };
    // A hold opens the panel but leaves passwordLocked alone, so a locked device still gets the
    // password entry.
    if (UIHoldButton* hold = holdUnlockButton.get()) hold->onHold += [self] { if (self) self->SetEnabled(true); };
    if (ui::StyledInputField* input = passInput.get()) {
        input->onEndEdit += [self](const std::string&) { if (self) self->SubmitPassword(); };
    }
}

// When open, exactly one of lockedPanel and passwordPanel is active, chosen by the lock, and
// nonLockedPanel is active in both cases. When closed, all three are off.
void UIDebugToggle::SetEnabled(bool enabled) {
    if (lockedPanel) lockedPanel->SetActive(enabled && !passwordLocked);
    if (passwordPanel) passwordPanel->SetActive(enabled && passwordLocked);
    if (nonLockedPanel) nonLockedPanel->SetActive(enabled);
    if (ui::CanvasGroup* group = debugToggle.get()) {
        // Invisible while locked or when asked, but still tappable.
        group->SetAlpha(enabled || (!passwordLocked && !forceUnlockHideToggle) ? 1.f : 0.f);
    }
    isVisible = enabled;
}

void UIDebugToggle::ToggleClicked() {
    if (isVisible) {
        SetEnabled(false);
    } else if (!passwordLocked) {
        SetEnabled(true);
    } else {
        const float now = Time::unscaledTime();
        // With the defaults, taps at 10.0, 10.2, 10.4 and 10.6 s count 1, 2, 3, 4 and open the
        // panel; a gap above 0.25 s starts again at 1.
        tryOpenCount = now - lastTryOpenTime > maxTryOpenDt ? 1 : tryOpenCount + 1;
        lastTryOpenTime = now;
        if (tryOpenCount >= tryOpenTapCount) {
            // Opening takes a fresh series of taps the next time.
            tryOpenCount = 0;
            SetEnabled(true);
        }
    }
}

void UIDebugToggle::SubmitPassword() {
    const ui::StyledInputField* input = passInput.get();
    // A wrong entry changes nothing, and does not lock again what is already unlocked.
    if (!input || effectivePassword_.empty() || input->text() != effectivePassword_) return;
    passwordLocked = false;
    SetEnabled(true);
}

}  // namespace lapline
