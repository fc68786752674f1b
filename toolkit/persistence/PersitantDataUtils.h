#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/JsonFields.h"
#include "engine/core/Log.h"

namespace lapline {

// Whole records as compact JSON files in the persistent-data folder (members in field declaration
// order). Names are relative to that folder and may not leave it. Nothing throws: failures are
// logged and reported by the results.
class PersitantDataUtils {
public:
    // The data folder, "/", then `subPath`; empty (and logged) for a name that would leave it.
    static std::string GetFullPersitantPath(std::string_view subPath);

    // Reads the record at `subPath` into a new T (its defaults apply, members present overwrite
    // them, members it does not declare are ignored). False with `obj` empty when there is no file,
    // or when it cannot be read or converted: that error is logged and the file is first moved
    // aside to "<name>.corrupt-<UTC time>" beside it (named in the message), so that what it held
    // is never lost to the fresh record written in its place.
    template <class T>
    static bool LoadData(std::string_view subPath, std::unique_ptr<T>& obj) {
        obj.reset();
        const std::string full = GetFullPersitantPath(subPath);
        if (full.empty()) return false;
        Log::Info("Loading " + full);
        Json json;
        if (!ReadJsonFile(full, json)) return false;
        auto record = std::make_unique<T>();
        ContentErrors errors;
        JsonReader reader(json, std::string(subPath), errors);
        record->Fields(reader);
        reader.Finish();
        if (!errors.ok()) {
            std::string reason;
            for (auto& e : errors.errors) reason += (reason.empty() ? "" : "; ") + e;
            KeepUnreadable(full, reason);
            return false;
        }
        obj = std::move(record);
        return true;
    }

    // Writes `obj` as JSON to `subPath`, replacing the file crash-safe: a crash at any moment leaves
    // the old or the new text. A failure is logged; the record in memory is not affected.
    template <class T>
    static bool SaveData(std::string_view subPath, T& obj) {
        return WriteText(subPath, ToJsonText(obj));
    }

    // The exact text SaveData writes for `obj`.
    template <class T>
    static std::string ToJsonText(T& obj) {
        return WriteRecord(obj).dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    // Deletes the file at `subPath` if there is one.
    static void RemoveData(std::string_view subPath);

private:
    // Parses the file into `out`. False when it is missing (silently) or unreadable (kept aside).
    static bool ReadJsonFile(const std::string& fullPath, Json& out);
    static bool WriteText(std::string_view subPath, const std::string& text);
    // Logs `reason` and moves the file aside, naming where it went.
    static void KeepUnreadable(const std::string& fullPath, const std::string& reason);
};

}  // namespace lapline
