#pragma once
#include "engine/assets/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/core/RacerDef.h"
#include "game/race/Player.h"

namespace lapline {

// The player's touch listener template and controls; racerDef drives every car of a race.
struct PlayerDef {
    Ref<Player> prefab;
    RacerDef racerDef;
    bool invertControl = false;       // true: boost while the finger is up
    bool useCheckpoints = false;      // the drawn route must pass near the section's checkpoint
    bool startAndEndOnPlayer = false;  // the route starts and ends at the player's car

    void Fields(FieldVisitor& v) {
        v("prefab", prefab);
        v("racerDef", racerDef);
        v("invertControl", invertControl);
        v("useCheckpoints", useCheckpoints);
        v("startAndEndOnPlayer", startAndEndOnPlayer);
    }
};

}  // namespace lapline
