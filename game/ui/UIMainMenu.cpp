/*
 * Fills the main menu and the settings pop-up each time they are shown and passes their controls
 * on to the application, the settings and MetaZandle. The main menu reads its numbers from the
 * application controller handed over by UIMenu::Setup. The settings pop-up loads its switches in
 * OnSetup, and each later change goes straight to AppSettings, so there is no separate save step.
 */
#include "game/ui/UIMainMenu.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Toggle.h"
#include "game/app/AppController.h"
#include "game/app/AppSettings.h"
#include "game/app/SavedDataController.h"
#include "services/bridge/MetaZandle.h"
#include "toolkit/base/VersionUtils.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIMainMenu)
LAPLINE_REGISTER_COMPONENT(UISettings)

namespace {
// Leaves the authored text alone when there is no version data.
void ShowVersion(TextWrapper* text) {
    if (!text) return;
    if (const auto data = VersionUtils::GetVersionData()) text->SetText(data->GetVersionLongName());
}
}  // namespace

void UIMainMenu::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("version", version);
    v("level", level);
    v("bestScore", bestScore);
    v("hasCrossPromo", hasCrossPromo);
    v("settings", settings);
    v.Method("StartGame", [this] { StartGame(); });
    v.Method("OpenSettings", [this] { OpenSettings(); });
}

void UIMainMenu::Show() {
    UIMenu::Show();
    ShowVersion(version.get());
    AppController* app = appController.get();
    if (bestScore && app) bestScore->Init(app->GetBestScore());
    // The level is shown plus one, so a player level of 0 reads 1.
    if (level && app) level->Init(app->GetPlayerLevel() + 1);
    if (MetaZandle* zandle = MetaZandle::Instance()) {
        zandle->ShowGDPRBanner();
        zandle->ShowBanner();
    }
}

void UIMainMenu::Hide() { UIMenu::Hide(); }

void UIMainMenu::StartGame() {
    if (AppController* app = appController.get()) app->Go();
    else Log::Error("UIMainMenu on \"" + name() + "\" has no application controller: no game can start");
}

void UIMainMenu::OpenSettings() {
    // The cross promotion is taken down before the pop-up opens, and only on menus authored as
    // having one.
    if (hasCrossPromo) {
        if (MetaZandle* zandle = MetaZandle::Instance()) zandle->HideCrossPromo();
    }
    if (settings) settings->Show();
}

void UISettings::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("version", version);
    v("vibrationToggle", vibrationToggle);
    v("soundsToggle", soundsToggle);
    v("gdprButton", gdprButton);
    v.Method("ShowGdpr", [this] { ShowGdpr(); });
}

void UISettings::Awake() {
    // The switches write through on every change.
    Ref<UISettings> self(this);
    // The toggle keeps this handler, so it holds a Ref and tests it in case the pop-up has been
    // destroyed by the time the switch changes.
    if (vibrationToggle) vibrationToggle->onValueChanged += [self](bool on) { if (self) self->ToggleVibrate(on); };
    if (soundsToggle) soundsToggle->onValueChanged += [self](bool on) { if (self) self->ToggleAudio(on); };
}

void UISettings::OnSetup() {
    InitVibrate();
    InitSounds();
}

void UISettings::InitVibrate() {
    AppSettings* s = AppSettings::Instance();
    // Setting the switch without notifying keeps this load from running ToggleVibrate and writing
    // the same value back.
    if (vibrationToggle && s) vibrationToggle->SetIsOnWithoutNotify(s->VibrationsEnabled());
}

void UISettings::InitSounds() {
    AppSettings* s = AppSettings::Instance();
    if (soundsToggle && s) soundsToggle->SetIsOnWithoutNotify(s->AudioEnabled());
}

void UISettings::Show() {
    UIMenu::Show();
    ShowVersion(version.get());
    // The button stays hidden until the answer arrives, so it never shows on a guess; without a
    // MetaZandle instance it remains hidden.
    if (gdprButton) gdprButton->SetActive(false);
    if (MetaZandle* zandle = MetaZandle::Instance()) {
        // The callback holds the button's own Ref rather than this pop-up, and tests it because
        // the answer may come after the button is gone.
        Ref<GameObject> button = gdprButton;
        zandle->RequestGdprApplicability([button](bool applies) { if (button) button->SetActive(applies); });
    }
}

void UISettings::ToggleVibrate(bool on) {
    if (AppSettings* s = AppSettings::Instance()) s->SetVibrationsEnabled(on);
}

void UISettings::ToggleAudio(bool on) {
    if (AppSettings* s = AppSettings::Instance()) s->SetAudioEnabled(on);
}

void UISettings::ShowGdpr() {
    if (MetaZandle* zandle = MetaZandle::Instance()) zandle->ShowGDPRSettings();
}

}  // namespace lapline
