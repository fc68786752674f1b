#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class CoreController;

// Starts the game of a scene that has no application controller: before its first frame it warms
// up level 0, as the application controller's first Quit() does for a new player. A scene with an
// application controller must not carry it.
class CoreBootstrap : public Behaviour {
    LAPLINE_COMPONENT(CoreBootstrap, Behaviour)
public:
    Ref<CoreController> core;

    void Start() override;

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("core", core);
    }
};

}  // namespace lapline
