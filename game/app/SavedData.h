#pragma once
#include "engine/assets/FieldVisitor.h"
#include "game/app/SavedDataInventory.h"

namespace lapline {

// The player's saved record. Its file is one compact JSON line, members in this order:
//   {"inventory":{"keys":[{"type":11,"id":""},...],"values":[3,...]},
//    "vibrationEnabled":true,"audioEnabled":false}
// A fresh record has an empty inventory, vibration on and audio off (a new player starts silent).
struct SavedData {
    SavedDataInventory inventory;
    bool vibrationEnabled = true;
    bool audioEnabled = false;

    void Fields(FieldVisitor& v) {
        v("inventory", inventory);
        v("vibrationEnabled", vibrationEnabled);
        v("audioEnabled", audioEnabled);
    }
};

}  // namespace lapline
