#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace lapline {

class CoreDef;

// Base of the game components that read the root definitions: CoreDef() finds them on the
// nearest CoreDefProvider at or above the component's object, once, and keeps them.
class CoreBehaviour : public Behaviour {
public:
    // Null when no provider is above (an error is logged, and the caller stops), or when the
    // provider holds none (nothing is cached then, so the next call looks again).
    const lapline::CoreDef* CoreDef();

private:
    std::shared_ptr<const lapline::CoreDef> coreDef;
};

}  // namespace lapline
