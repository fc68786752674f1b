#include "engine/platform/DataDir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"

namespace lapline {
namespace {

std::string& OverrideRef() { static std::string s; return s; }
// The last folder reported as unusable, so a broken folder is reported once, not on every access.
std::string& ReportedRef() { static std::string s; return s; }

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string Choose() {
    if (!OverrideRef().empty()) return OverrideRef();
    if (std::string dir = Env("LAPLINE_DATA_DIR"); !dir.empty()) return dir;
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        return WithoutTrailingSlash(xdg) + "/lapline";
    }
    if (std::string home = HomeFolder(); !home.empty()) {
        return WithoutTrailingSlash(home) + "/.local/share/lapline";
    }
    Log::Warning("No home folder known; keeping player data in ./lapline-data");
    return "lapline-data";
}

}  // namespace

void DataDir::SetOverride(std::string path) { OverrideRef() = std::move(path); }

std::string DataDir::Path() {
    std::string path = WithoutTrailingSlash(Choose());
    // Checked on every call (one stat): the folder may have been removed while running.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (path == ReportedRef()) ReportedRef().clear();
        return path;
    }
    if (path != ReportedRef() && !SafeFile::EnsureDirectory(path)) {
        ReportedRef() = path;
        Log::Error("Data folder " + path + " is not usable; player data will not be saved");
    }
    return path;
}

std::string DataDir::Resolve(std::string_view subPath) {
    if (!SafeFile::IsSafeRelativePath(subPath)) {
        Log::Error("Refusing data file name \"" + std::string(subPath) +
                   "\": it must be a relative path inside the data folder");
        return {};
    }
    return Path() + "/" + std::string(subPath);
}

}  // namespace lapline
