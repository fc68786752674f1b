#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class AppController;
class UICoins;
class UIDrawing;

// The permanent HUD, over every screen: the coins counter and the drawing guide.
class UIHud : public Behaviour {
    LAPLINE_COMPONENT(UIHud, Behaviour)
public:
    Ref<UICoins> uiCoins;    // authored
    Ref<UIDrawing> drawing;  // authored

    void Setup(AppController* app);
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
