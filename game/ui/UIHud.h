#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class AppController;
class UIDrawing;

// The permanent HUD, over every screen: the drawing guide (and the coins counter).
class UIHud : public Behaviour {
    LAPLINE_COMPONENT(UIHud, Behaviour)
public:
    Ref<UIDrawing> drawing;  // authored

    void Setup(AppController* app);
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
