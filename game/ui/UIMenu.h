#pragma once
#include "engine/core/Ref.h"
#include "toolkit/ui/UIMenuBase.h"
#include "toolkit/ui/UIMenusController.h"

namespace lapline {

class AppController;

// Base of every game menu: the UI root hands it the application controller, then lets it
// subscribe to the game's events in OnSetup().
class UIMenu : public UIMenuBase {
    LAPLINE_COMPONENT(UIMenu, UIMenuBase)
public:
    // Stores the application controller, then calls OnSetup().
    void Setup(AppController* controller);

    AppController* GetAppController() const;

protected:
    // Nothing here; menus subscribe to the game's events in their own.
    virtual void OnSetup() {}

    Ref<AppController> appController;
};

}  // namespace lapline
