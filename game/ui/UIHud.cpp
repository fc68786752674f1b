#include "game/ui/UIHud.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/ui/UICoins.h"
#include "game/ui/UIDrawing.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIHud)

void UIHud::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("uiCoins", uiCoins);
    v("drawing", drawing);
}

void UIHud::Setup(AppController* app) {
    if (uiCoins) uiCoins->Setup(app);
    if (!drawing) return;
    // A HUD authored in its own prefab cannot reach the scene's core: the application's is it.
    if (!drawing->core && app) drawing->core = app->coreGame;
    drawing->Setup();
}

}  // namespace lapline
