#pragma once
#include "game/app/SavedData.h"
#include "toolkit/persistence/SavedDataController.h"

namespace lapline {

// The scene component that owns the player's saved record. Its file is `dataPath` in the data
// folder, "player.json" unless the scene authors another name.
class SavedDataController final : public toolkit::SavedDataController<lapline::SavedData> {
    LAPLINE_COMPONENT(SavedDataController, toolkit::SavedDataController<lapline::SavedData>)
public:
    static constexpr const char* DefaultDataPath = "player.json";
    SavedDataController() { dataPath = DefaultDataPath; }

protected:
    // The fresh record is a newly constructed one, unchanged.
    void FillInitialData(lapline::SavedData& initialData) override {}
};

}  // namespace lapline
