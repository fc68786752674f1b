#pragma once
#include "engine/core/Ref.h"
#include "game/ui/UIMenu.h"

namespace lapline {

class GameObject;
class TextWrapper;
class UIIncrementableCounter;
namespace ui {
class Toggle;
}

// The settings pop-up: vibration and sound switches (stored in the saved record through
// AppSettings), the version, and the privacy-settings button when consent applies.
class UISettings : public UIMenu {
    LAPLINE_COMPONENT(UISettings, UIMenu)
public:
    Ref<TextWrapper> version;          // authored, optional
    Ref<ui::Toggle> vibrationToggle;   // authored, optional
    Ref<ui::Toggle> soundsToggle;      // authored, optional
    Ref<GameObject> gdprButton;        // authored

    void Show() override;
    void InitVibrate();
    void InitSounds();
    void ToggleVibrate(bool on);
    void ToggleAudio(bool on);
    void ShowGdpr();

    void Awake() override;
    void Fields(FieldVisitor& v) override;

protected:
    void OnSetup() override;
};

// The screen between games: level number, best score, version; the play control starts a game
// and the settings control opens the settings pop-up.
class UIMainMenu : public UIMenu {
    LAPLINE_COMPONENT(UIMainMenu, UIMenu)
public:
    Ref<TextWrapper> version;               // authored, optional
    Ref<UIIncrementableCounter> level;      // authored, optional
    Ref<UIIncrementableCounter> bestScore;  // authored, optional
    bool hasCrossPromo = false;             // authored
    Ref<UISettings> settings;               // authored

    void Show() override;
    void Hide() override;
    // For the play control.
    void StartGame();
    // For the settings control.
    void OpenSettings();

    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
