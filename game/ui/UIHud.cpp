#include "game/ui/UIHud.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/app/AppController.h"
#include "game/ui/UIDrawing.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIHud)

void UIHud::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("drawing", drawing);
}

void UIHud::Setup(AppController*) {
    if (drawing) drawing->Setup();
}

}  // namespace lapline
