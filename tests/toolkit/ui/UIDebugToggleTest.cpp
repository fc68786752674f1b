/*
 * Exercises the switch that opens a debug panel, both locked behind a password and unlocked.
 * Locked, it opens after four quick taps or a long hold and shows a password entry in place of the
 * locked part; the right password, from the submit button or the end of editing, unlocks it. The
 * fixture builds the canvas inactive, and Open activates it once a test has chosen its settings.
 * Time passes only through frames, so the gaps between taps are exact.
 */
#include <gtest/gtest.h>

#include <string>

#include "UITestScene.h"
#include "engine/core/Log.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/StyledInputField.h"
#include "toolkit/base/PlayMode.h"
#include "toolkit/ui/UIDebugToggle.h"
#include "toolkit/ui/UIHoldButton.h"

using namespace lapline;

namespace {

// The debug canvas: the switch (a tappable, invisible corner), a hold button, the three panels and
// the password entry with its submit button.
class DebugToggleTest : public ::testing::Test, public UITestScene {
protected:
    void SetUp() override {
        // Clears a password that may be set on the machine, since it would replace the authored
        // one.
        env.Set(UIDebugToggle::kPasswordVariable, std::nullopt);
        PlayMode::SetEditor(false);
        root = Rect("Debug", {0, 0}, {1080, 1920});
        // Inactive until Open, so a test can still change the password, the environment or the
        // editor flag before the toggle first runs.
        root->SetActive(false);
        GameObject* switchGo = ImageRect("Switch", {440, 860}, {200, 200}, root->transform());
        group = switchGo->AddComponent<ui::CanvasGroup>();
        switchButton = switchGo->AddComponent<ui::Button>();
        hold = ImageRect("Hold", {-440, 860}, {200, 200}, root->transform())->AddComponent<UIHoldButton>();
        hold->holdDuration = 1.f;
        nonLocked = Rect("NonLocked", {0, 0}, {10, 10}, root->transform());
        locked = Rect("Locked", {0, 0}, {10, 10}, root->transform());
        passwordPanel = Rect("Password", {0, 0}, {10, 10}, root->transform());
        input = passwordPanel->AddComponent<ui::StyledInputField>();
        submit = ImageRect("Submit", {0, -200}, {200, 100}, passwordPanel->transform())->AddComponent<ui::Button>();
        toggle = root->AddComponent<UIDebugToggle>();
        toggle->debugToggle = group;
        toggle->holdUnlockButton = hold;
        toggle->nonLockedPanel = nonLocked;
        toggle->lockedPanel = locked;
        toggle->passwordPanel = passwordPanel;
        toggle->passInput = input;
        toggle->passSumbitButton = submit;
        toggle->password = "kerb";
    }
    // The editor flag is static, so a test that turns it on must not leave it on for the next.
    void TearDown() override { PlayMode::SetEditor(false); }
    void Open() { root->SetActive(true); }
    // Taps the switch, `gap` seconds of real time after the previous frame.
    void TapAfter(float gap) {
        engine.Frame(gap);
        switchButton->Press();
    }
    // One letter per panel in the order non-locked, locked, password, with a dash for one that is
    // off. It reads each panel's own switch, whatever its parents are.
    std::string Shown() const {
        return std::string(nonLocked->activeSelf() ? "N" : "-") + (locked->activeSelf() ? "L" : "-") +
               (passwordPanel->activeSelf() ? "P" : "-");
    }

    ScopedEnv env;
    GameObject* root = nullptr;
    ui::CanvasGroup* group = nullptr;
    ui::Button* switchButton = nullptr;
    UIHoldButton* hold = nullptr;
    GameObject *nonLocked = nullptr, *locked = nullptr, *passwordPanel = nullptr;
    ui::StyledInputField* input = nullptr;
    ui::Button* submit = nullptr;
    UIDebugToggle* toggle = nullptr;
};

TEST_F(DebugToggleTest, LockedOnADeviceFourQuickTapsOpenThePasswordEntry) {
    Open();
    EXPECT_TRUE(toggle->passwordLocked);
    EXPECT_EQ(Shown(), "---");
    EXPECT_EQ(group->alpha(), 0.f) << "invisible while locked";
    TapAfter(0.1f);
    TapAfter(0.2f);
    TapAfter(0.3f);  // more than 0.25 s: the count starts again at this tap
    EXPECT_EQ(toggle->tryOpenCount, 1);
    // A gap of exactly 0.25 s still counts as quick. This is the second tap of the new series, and
    // the one after 0.2 s is the fourth, which opens the panel.
    TapAfter(0.25f);
    TapAfter(0.1f);
    EXPECT_EQ(Shown(), "---");
    TapAfter(0.2f);
    EXPECT_EQ(Shown(), "N-P") << "four taps: the panel with the password entry, not the locked part";
    EXPECT_EQ(group->alpha(), 1.f);
    // Closing needs a single tap, however long after the last one.
    TapAfter(1.f);
    EXPECT_EQ(Shown(), "---") << "a tap closes it";
    TapAfter(0.1f);
    EXPECT_EQ(Shown(), "---") << "reopening takes four taps again";
}

TEST_F(DebugToggleTest, HoldingOpensLockedAndTheRightPasswordUnlocks) {
    Open();
    // Raises the event directly, so the hold time itself plays no part here.
    hold->onHold.Invoke();
    EXPECT_EQ(Shown(), "N-P");

    LogCapture log;
    // The right password with one letter more: a match on the beginning must not be enough.
    input->SetText("kerbs");
    submit->Press();
    EXPECT_TRUE(toggle->passwordLocked) << "a wrong password does nothing";
    EXPECT_EQ(Shown(), "N-P");
    input->SetText("kerb");
    // The second way to submit: finishing the edit, with no press of the button.
    input->onEndEdit.Invoke(input->text());
    EXPECT_FALSE(toggle->passwordLocked);
    EXPECT_EQ(Shown(), "NL-");
    // The rejected entry contains the password as well, so this covers both attempts.
    EXPECT_FALSE(log.Contains("kerb")) << "the password is never logged";

    TapAfter(0.1f);
    EXPECT_EQ(Shown(), "---");
    EXPECT_EQ(group->alpha(), 1.f) << "unlocked: the switch shows";
    toggle->forceUnlockHideToggle = true;
    // This tap opens the panel and the next one closes it; once closed, the switch must be
    // invisible.
    TapAfter(1.f);
    TapAfter(1.f);
    EXPECT_EQ(group->alpha(), 0.f);
    TapAfter(1.f);
    EXPECT_EQ(Shown(), "NL-") << "unlocked: one tap opens, even while hidden";
}

TEST_F(DebugToggleTest, ThePasswordIsASettingAndAnEmptyOneUnlocksNothing) {
    env.Set(UIDebugToggle::kPasswordVariable, "apex-2");
    // The variable is set before this, so the toggle finds it when it first runs.
    Open();
    hold->onHold.Invoke();
    input->SetText("kerb");
    submit->Press();
    EXPECT_TRUE(toggle->passwordLocked) << "the environment's password replaces the authored one";
    input->SetText("apex-2");
    submit->Press();
    EXPECT_FALSE(toggle->passwordLocked);
    EXPECT_EQ(toggle->password, "kerb") << "the authored field is kept as authored";
}

TEST_F(DebugToggleTest, AnEmptyPasswordNeverMatches) {
    toggle->password = "";
    Open();
    hold->onHold.Invoke();
    input->SetText("");
    submit->Press();
    EXPECT_TRUE(toggle->passwordLocked);
}

TEST_F(DebugToggleTest, TheDevelopersBuildStartsUnlockedUnlessAskedToLock) {
    PlayMode::SetEditor(true);
    Open();
    // No password was entered: in the editor the toggle starts open to everything, and a single
    // tap shows the locked panel too.
    EXPECT_FALSE(toggle->passwordLocked);
    EXPECT_EQ(group->alpha(), 1.f);
    TapAfter(0.1f);
    EXPECT_EQ(Shown(), "NL-");

    GameObject* other = Rect("Other", {0, 0}, {10, 10});
    // Inactive while lockInEditor is set, because the lock is decided when the object comes alive.
    // This toggle has no panels or buttons, and it must start without them.
    other->SetActive(false);
    auto* strict = other->AddComponent<UIDebugToggle>();
    strict->lockInEditor = true;
    other->SetActive(true);
    EXPECT_TRUE(strict->passwordLocked);
}

}  // namespace
