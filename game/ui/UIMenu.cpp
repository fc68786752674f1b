/*
 * Stores the application controller before calling OnSetup, so that overrides can already use it
 * there.
 */
#include "game/ui/UIMenu.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/app/AppController.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIMenu)

AppController* UIMenu::GetAppController() const { return appController.get(); }

void UIMenu::Setup(AppController* controller) {
    appController = controller;
    OnSetup();
}

}  // namespace lapline
