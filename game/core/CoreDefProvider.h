#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "game/core/CoreDef.h"

namespace lapline {

// Hands the root definitions to every CoreBehaviour below it in the hierarchy.
class CoreDefProvider : public Behaviour {
    LAPLINE_COMPONENT(CoreDefProvider, Behaviour)
public:
    std::shared_ptr<CoreDef> coreDef;

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("coreDef", coreDef);
    }
};

}  // namespace lapline
