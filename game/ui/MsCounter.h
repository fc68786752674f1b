#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class AppController;
class TextWrapper;

// The debug speed readout: the player's car's current speed, whole, followed by "ms" (23ms).
class MsCounter : public Behaviour {
    LAPLINE_COMPONENT(MsCounter, Behaviour)
public:
    Ref<TextWrapper> targetText;  // authored
    bool startVisible = false;    // authored
    Ref<AppController> appController;

    void ToggleVisibility();

    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
