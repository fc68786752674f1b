/*
 * Resolves record names, reads and parses files, moves unreadable ones aside and queues writes for
 * the templates in the header. LoadData calls ReadJsonFile first, then KeepUnreadable itself when
 * valid JSON does not fit the record, so both kinds of bad content end the same way.
 */
#include "toolkit/persistence/PersitantDataUtils.h"

#include <utility>

#include "engine/platform/DataDir.h"
#include "engine/platform/SafeFile.h"

namespace lapline {

std::string PersitantDataUtils::GetFullPersitantPath(std::string_view subPath) { return DataDir::Resolve(subPath); }

PersitantDataUtils::LoadResult PersitantDataUtils::ReadJsonFile(const std::string& fullPath, Json& out) {
    if (!SafeFile::Exists(fullPath)) return LoadResult::Missing;
    std::string text;
    switch (SafeFile::Read(fullPath, text)) {
    case SafeFile::ReadStatus::Ok: break;
    // The file can vanish between the Exists check and the read; that still counts as Missing, so
    // a fresh record may be written.
    case SafeFile::ReadStatus::Missing: return LoadResult::Missing;
    case SafeFile::ReadStatus::Failed:
        // Nothing is known of what the file holds (logged with the system's reason): it stays.
        Log::Error("Cannot read " + fullPath + "; the file is left as it is");
        return LoadResult::Unavailable;
    }
    std::string error;
    if (!ParseJson(text, out, error)) return KeepUnreadable(fullPath, error);
    return LoadResult::Loaded;
}

PersitantDataUtils::LoadResult PersitantDataUtils::KeepUnreadable(const std::string& fullPath,
                                                                 const std::string& reason) {
    const std::string corrupt = SafeFile::CorruptName(fullPath);
    // MoveAside is given only the suffix, so the path is cut off the front; this relies on
    // CorruptName returning fullPath with something appended.
    const std::string kept = SafeFile::MoveAside(fullPath, std::string_view(corrupt).substr(fullPath.size()));
    if (kept.empty()) {
        Log::Error("Cannot read " + fullPath + ": " + reason + " (and it could not be kept aside)");
        return LoadResult::Unavailable;
    }
    Log::Error("Cannot read " + fullPath + ": " + reason + " (the file was kept as " + kept + ")");
    return LoadResult::KeptAside;
}

bool PersitantDataUtils::WriteText(std::string_view subPath, std::string text) {
    const std::string full = GetFullPersitantPath(subPath);
    // Built up front because the background writer takes it along, to report a failure after this
    // call has returned.
    std::string failed = "Saving " + std::string(subPath) + " failed; the data in memory is kept";
    if (full.empty()) {
        Log::Error(failed);
        return false;
    }
    SafeFile::WriteAtomicInBackground(full, std::move(text), std::move(failed));
    return true;
}

void PersitantDataUtils::RemoveData(std::string_view subPath) {
    const std::string full = GetFullPersitantPath(subPath);
    if (!full.empty() && SafeFile::Exists(full)) SafeFile::Remove(full);
}

}  // namespace lapline
