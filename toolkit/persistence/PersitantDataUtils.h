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
    // What a load found.
    enum class LoadResult {
        Loaded,     // the record was read
        Missing,    // there is no file: a fresh record may be written
        KeptAside,  // the file was unreadable and now lies beside under another name: may be replaced
        // The file could not be read (no permission, an I/O error, not a regular file), or was
        // unreadable but could not be moved aside: it must not be written over.
        Unavailable,
    };

    // The data folder, "/", then `subPath`; empty (and logged) for a name that would leave it.
    static std::string GetFullPersitantPath(std::string_view subPath);

    // Reads the record at `subPath` into a new T (its defaults apply, members present overwrite
    // them, members it does not declare are ignored); `obj` stays empty unless Loaded. A file that
    // was read but cannot be converted is logged and moved aside to "<name>.corrupt-<UTC time>"
    // beside it (named in the message), so that what it held is never lost to a fresh record
    // written in its place. A file that could not be read at all is left as it is (Unavailable).
    template <class T>
    static LoadResult LoadData(std::string_view subPath, std::unique_ptr<T>& obj) {
        obj.reset();
        const std::string full = GetFullPersitantPath(subPath);
        if (full.empty()) return LoadResult::Unavailable;
        Log::Info("Loading " + full);
        Json json;
        if (const LoadResult read = ReadJsonFile(full, json); read != LoadResult::Loaded) return read;
        auto record = std::make_unique<T>();
        ContentErrors errors;
        JsonReader reader(json, std::string(subPath), errors);
        record->Fields(reader);
        reader.Finish();
        if (!errors.ok()) {
            std::string reason;
            for (auto& e : errors.errors) reason += (reason.empty() ? "" : "; ") + e;
            return KeepUnreadable(full, reason);
        }
        obj = std::move(record);
        return LoadResult::Loaded;
    }

    // Writes `obj` as JSON to `subPath`, replacing the file crash-safe: a crash at any moment leaves
    // the old or the new text. The write is done by the background file writer (SafeFile), in order
    // with every other write: true when it was handed over, false when the name was refused. A
    // failed write is logged; SafeFile::Flush() waits for it and tells. The record in memory is not
    // affected.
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
    // Parses the file into `out`: Loaded, Missing (silently), Unavailable (the read failed; the
    // file is left alone), or KeptAside/Unavailable for a file that is not JSON.
    static LoadResult ReadJsonFile(const std::string& fullPath, Json& out);
    static bool WriteText(std::string_view subPath, std::string text);
    // Logs `reason` and moves the file aside, naming where it went: KeptAside, or Unavailable
    // when it could not be moved.
    static LoadResult KeepUnreadable(const std::string& fullPath, const std::string& reason);
};

}  // namespace lapline
