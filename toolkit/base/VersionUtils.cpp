/*
 * Moves version data between its JSON asset and memory. Loading goes from text to JSON to record
 * and gives nothing if a step fails; saving is gated by the editor flag, then replaces the file
 * atomically.
 */
#include "toolkit/base/VersionUtils.h"

#include "engine/assets/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SafeFile.h"
#include "toolkit/base/PlayMode.h"

namespace lapline {

std::optional<VersionData> VersionUtils::GetVersionData() {
    std::string text;
    if (!Resources::LoadText(VersionDataPath, text)) return std::nullopt;
    // The located path serves only to name the file in error messages.
    const std::string file = Resources::Find(VersionDataPath);
    Json json;
    std::string error;
    if (!ParseJson(text, json, error)) {
        Log::Error("Cannot read the version asset " + file + ": " + error);
        return std::nullopt;
    }
    VersionData version;
    ContentErrors errors;
    if (!ReadRecord(json, version, file, errors, /*strict=*/false)) {
        errors.Report();
        return std::nullopt;
    }
    return version;
}

bool VersionUtils::SaveVersionData(VersionData& version) {
    if (!PlayMode::IsEditor()) {
        Log::Error("SaveVersionData should be called only in editor (nothing done outside editor)");
        return false;
    }
    std::string path = ContentDir::Resolve(std::string("resources/") + VersionDataPath + ".json");
    if (path.empty()) return false;
    // The replace handler substitutes invalid UTF-8, for instance in a branch name, where the
    // default handler would throw.
    return SafeFile::WriteAtomic(path, WriteRecord(version).dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

}  // namespace lapline
