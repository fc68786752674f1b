#pragma once
#include <exception>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "toolkit/persistence/PersitantDataUtils.h"

namespace lapline {
// The generic controller lives in its own namespace because a game names its concrete controller
// SavedDataController as well (lapline::SavedDataController : toolkit::SavedDataController<...>).
namespace toolkit {

// Keeps one saved record in memory and in a file of the data folder: loaded on first use, replaced
// by a fresh record (written at once) when the file is missing or unreadable, rewritten whole by
// SaveData(). After the first read the record in memory is the truth; the file is never re-read.
template <class DataType>
class SavedDataController : public Behaviour {
public:
    // Raised at every save, before the file is written.
    Event<> onStoredPlayerDataUpdated;
    // The record's file name, relative to the data folder (authored).
    std::string dataPath;

    // The record, read from the file (or made fresh) on first access.
    DataType& SavedData() {
        if (!savedData) LoadData();
        return *savedData;
    }

    // Rewrites the file from the record in memory; false when the write failed (logged, the
    // record in memory stays as it is and the next successful save writes it).
    bool SaveData() {
        try {
            onStoredPlayerDataUpdated.Invoke();
        } catch (const std::exception& e) {
            Log::Error(std::string("A listener of the saved data failed: ") + e.what());
        } catch (...) {
            Log::Error("A listener of the saved data failed");
        }
        return PersitantDataUtils::SaveData(dataPath, SavedData());
    }

    // Replaces the record by a fresh one and writes it.
    bool ResetData() {
        savedData = GetInitialData();
        return SaveData();
    }

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("dataPath", dataPath);
    }

protected:
    // Completes a newly constructed record into the fresh record.
    virtual void FillInitialData(DataType& initialData) = 0;

private:
    void LoadData() {
        if (PersitantDataUtils::LoadData(dataPath, savedData)) return;
        savedData = GetInitialData();
        SaveData();
    }

    std::unique_ptr<DataType> GetInitialData() {
        auto data = std::make_unique<DataType>();
        FillInitialData(*data);
        return data;
    }

    std::unique_ptr<DataType> savedData;
};

}  // namespace toolkit
}  // namespace lapline
