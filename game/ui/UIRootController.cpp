/*
 * Switches screens in answer to events of the core and the application. Awake hands the controller
 * to the menus, sets up the HUD, lets a recorder watch the interface and subscribes last; Start
 * shows the main menu. The handlers either hide all menus or go through ShowOnly, and keep no
 * state of their own about which screen is up.
 */
#include "game/ui/UIRootController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/GameEventsRecorder.h"
#include "game/race/RaceDrawer.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIHud.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMenu.h"
#include "toolkit/ui/UIMenusController.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIRootController)

void UIRootController::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("appController", appController);
    v("mainMenu", mainMenu);
    v("coreGame", coreGame);
    v("gameOver", gameOver);
    v("victory", victory);
    v("hud", hud);
}

UIMenusController* UIRootController::Menus() const { return gameObject()->GetComponent<UIMenusController>(); }

void UIRootController::Awake() {
    InitSubMenus();
    if (hud) hud->Setup(appController.get());
    // The screens' shows, hides and clicks go to the events file too, and the clicks of the other
    // canvases' controls (the pause overlay, the ads' placeholders).
    if (Scene* s = scene()) {
        if (GameEventsRecorder* recorder = s->FindObjectOfType<GameEventsRecorder>()) {
            recorder->WatchUI(*gameObject());
            for (ui::Canvas* canvas : s->FindObjectsOfType<ui::Canvas>(/*includeInactive=*/true)) {
                GameObject* go = canvas->gameObject();
                // Only outermost canvases outside this root are added: those under the root are
                // covered by the call above, and a nested one by the canvas that contains it.
                const bool nested = go->parent() && go->parent()->GetComponentInParent<ui::Canvas>(true);
                if (!nested && !go->transform()->IsChildOf(transform())) recorder->WatchUI(*go);
            }
        }
    }
    AppController* app = appController.get();
    CoreController* core = app ? app->coreGame.get() : nullptr;
    // Menus, HUD and recorder are already set up at this point; without a core only the event
    // subscriptions are skipped, and Start still shows the main menu.
    if (!core) {
        Log::Error("UIRootController on \"" + name() + "\" has no application controller with a core: the screens stay as they are");
        return;
    }
    Ref<UIRootController> self(this);
    core->onWarmup += [self] { if (self) self->OnGameExited(); };
    core->onGameStarted += [self] { if (self) self->OnCoreGameStarted(); };
    core->onRaceStarted += [self] { if (self) self->OnRaceStarted(); };
    core->onGameOver += [self] { if (self) self->OnGameOver(); };
    core->onRevive += [self] { if (self) self->OnRevive(); };
    // Victory follows the application's level-cleared event, whereas the other screen changes
    // follow the core.
    app->onLevelCleared += [self] { if (self) self->OnGameWon(); };
}

void UIRootController::Start() {
    if (mainMenu) mainMenu->Show();
}

void UIRootController::InitSubMenus() {
    // Inactive menus are included because a screen that starts hidden still needs the controller
    // before its first show.
    for (UIMenu* menu : gameObject()->GetComponentsInChildren<UIMenu>(/*includeInactive=*/true))
        menu->Setup(appController.get());
}

// A null menu shows nothing, but the others are still asked to hide, so an unauthored screen does
// not leave the previous one up.
void UIRootController::ShowOnly(UIMenu* menu) {
    if (menu) menu->Show();
    if (UIMenusController* menus = Menus()) menus->HideAllExcept(menu);
}

void UIRootController::OnGameExited() {
    AppController* app = appController.get();
    CoreController* core = app ? app->coreGame.get() : nullptr;
    const RaceDrawer* drawer = core ? core->CurrentDrawer() : nullptr;
    // Runs at each warm-up. When the current drawer already has a path ready, the main menu is
    // passed over and all menus are hidden, as they are when no main menu is authored.
    if (!mainMenu || (drawer && drawer->IsPathReady())) {
        if (UIMenusController* menus = Menus()) menus->HideAll();
        return;
    }
    ShowOnly(mainMenu.get());
}

void UIRootController::OnCoreGameStarted() {
    if (UIMenusController* menus = Menus()) menus->HideAll();
}

void UIRootController::OnRaceStarted() { ShowOnly(coreGame.get()); }
void UIRootController::OnGameOver() { ShowOnly(gameOver.get()); }
void UIRootController::OnGameWon() { ShowOnly(victory.get()); }
// A revive returns to the same in-game screen as a race start, which also hides the game-over
// screen.
void UIRootController::OnRevive() { ShowOnly(coreGame.get()); }

}  // namespace lapline
