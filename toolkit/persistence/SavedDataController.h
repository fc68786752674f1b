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
// by a fresh record (written at once) when the file is missing or was unreadable and is kept aside,
// rewritten whole by SaveData(). After the first read the record in memory is the truth; the file
// is never re-read. When the file could not be read, or an unreadable one could not be kept aside,
// the game plays on a fresh record in memory and never writes over the file.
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

    // Rewrites the file from the record in memory through the background file writer; false when
    // the save is refused (logged). A failed write is logged when it happens ("Saving <file>
    // failed; the data in memory is kept"; SafeFile::Flush() waits for it and tells): the record in
    // memory stays as it is and the next successful save writes it.
    bool SaveData() {
        if (!savedData) LoadData();
        if (writeBlocked) {
            // Said once: every later save of the session is refused the same way.
            if (!blockReported)
                Log::Error("Saved data not written: " + dataPath +
                           " could not be read and is left as it is; this session's progress is kept in memory only");
            blockReported = true;
            return false;
        }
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

    // True when the file must not be written over (see above): saves are refused.
    bool IsWriteBlocked() {
        if (!savedData) LoadData();
        return writeBlocked;
    }

protected:
    // Completes a newly constructed record into the fresh record.
    virtual void FillInitialData(DataType& initialData) = 0;

private:
    void LoadData() {
        const auto result = PersitantDataUtils::LoadData(dataPath, savedData);
        if (result == PersitantDataUtils::LoadResult::Loaded) return;
        savedData = GetInitialData();
        if (result == PersitantDataUtils::LoadResult::Unavailable) {
            writeBlocked = true;
            Log::Error("Saved data " + dataPath +
                       " is unavailable: playing on a fresh record in memory; it will not be saved");
            return;
        }
        SaveData();
    }

    std::unique_ptr<DataType> GetInitialData() {
        auto data = std::make_unique<DataType>();
        FillInitialData(*data);
        return data;
    }

    std::unique_ptr<DataType> savedData;
    bool writeBlocked = false;
    bool blockReported = false;
};

}  // namespace toolkit
}  // namespace lapline
