/*
 * Turns a resource name into a file path by probing the content folder, then hands back that
 * file's text or parsed JSON, with every failure reported as a false return.
 */
#include "engine/platform/Resources.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"

namespace lapline {

std::string Resources::Find(std::string_view name) {
    if (!SafeFile::IsSafeRelativePath(name)) {
        Log::Error("Refusing resource name \"" + std::string(name) +
                   "\": it must be a relative name inside the resources folder");
        return {};
    }
    std::string base = ContentDir::Path() + "/resources/" + std::string(name);
    // The bare name comes last, so "cars.json" tries "cars.json.json" and "cars.json.txt" before
    // matching itself.
    for (const char* extension : {".json", ".txt", ""}) {
        std::string candidate = base + extension;
        if (SafeFile::IsRegularFile(candidate)) return candidate;
    }
    return {};
}

bool Resources::LoadText(std::string_view name, std::string& out) {
    // Cleared here because an empty path short-circuits past ReadAll, which would otherwise do it.
    out.clear();
    std::string path = Find(name);
    return !path.empty() && SafeFile::ReadAll(path, out);
}

bool Resources::LoadJson(std::string_view name, nlohmann::json& out, std::string* error) {
    out = nlohmann::json();
    // Calls Find and ReadAll itself rather than LoadText, whose single false cannot tell an absent
    // resource from an unreadable one.
    std::string path = Find(name);
    std::string text;
    if (path.empty()) {
        if (error) *error = "resource " + std::string(name) + " not found";
        return false;
    }
    if (!SafeFile::ReadAll(path, text)) {
        if (error) *error = "resource " + std::string(name) + " cannot be read: " + path;
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // parse errors and number overflows
        out = nlohmann::json();
        std::string reason = path + ": " + e.what();
        Log::Error("Resource " + std::string(name) + " is not valid JSON: " + reason);
        if (error) *error = reason;
        return false;
    }
    // Drops any reason left from an earlier call that used the same string.
    if (error) error->clear();
    return true;
}

}  // namespace lapline
