#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class AppController;
class UIMainMenu;
class UICoreGame;
class UIHud;
class UIMenu;
class UIMenusController;

// On the UI root canvas, beside its UIMenusController: hands the application controller to every
// menu below it, sets up the permanent HUD and switches screens on the game's events — the main
// menu at each warm-up, nothing while drawing, the in-game HUD while racing, the game-over screen
// on a crash, the victory screen when a level is cleared.
class UIRootController : public Behaviour {
    LAPLINE_COMPONENT(UIRootController, Behaviour)
public:
    Ref<AppController> appController;  // authored
    Ref<UIMainMenu> mainMenu;          // authored, optional
    Ref<UICoreGame> coreGame;          // authored, optional
    Ref<UIMenu> gameOver;              // authored, optional
    Ref<UIMenu> victory;               // authored, optional
    Ref<UIHud> hud;                    // authored

    void OnGameExited();
    void OnCoreGameStarted();
    void OnRaceStarted();
    void OnGameOver();
    void OnGameWon();

    void Awake() override;
    void Start() override;
    void Fields(FieldVisitor& v) override;

private:
    void InitSubMenus();
    void OnRevive();
    // Shows `menu` (when set), then hides every other menu.
    void ShowOnly(UIMenu* menu);
    UIMenusController* Menus() const;
};

}  // namespace lapline
