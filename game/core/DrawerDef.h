#pragma once
#include "engine/assets/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/race/RaceDrawer.h"

namespace lapline {

// The route drawer template, instantiated at every warm-up that does not keep a drawing.
struct DrawerDef {
    Ref<RaceDrawer> prefab;

    void Fields(FieldVisitor& v) { v("prefab", prefab); }
};

}  // namespace lapline
