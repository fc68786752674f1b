#include "engine/platform/ContentDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"

namespace lapline {
namespace {

std::string& OverrideRef() { static std::string s; return s; }

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "<folder of the running executable>/content", or empty when the executable is not known.
std::string BesideExecutable(const char* folder = "content") {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string exe(buffer, static_cast<size_t>(n));
    auto slash = exe.find_last_of('/');
    if (slash == std::string::npos) return {};
    return exe.substr(0, slash) + "/" + folder;
}

}  // namespace

void ContentDir::SetOverride(std::string path) { OverrideRef() = std::move(path); }

std::string ContentDir::Path() {
    if (!OverrideRef().empty()) return WithoutTrailingSlash(OverrideRef());
    if (const char* env = std::getenv("LAPLINE_CONTENT_DIR"); env && *env) {
        return WithoutTrailingSlash(env);
    }
    if (std::string beside = BesideExecutable(); !beside.empty() && IsFolder(beside)) return beside;
    return LAPLINE_SOURCE_DIR "/content";
}

std::string ContentDir::Resolve(std::string_view relative) {
    if (!SafeFile::IsSafeRelativePath(relative)) {
        Log::Error("Refusing content path \"" + std::string(relative) +
                   "\": it must be a relative path inside the content folder");
        return {};
    }
    return Path() + "/" + std::string(relative);
}

std::string ContentDir::GeneratedPath() {
    if (const char* env = std::getenv("LAPLINE_GENERATED_DIR"); env && *env) return WithoutTrailingSlash(env);
    if (std::string beside = BesideExecutable("content-gen"); !beside.empty() && IsFolder(beside)) return beside;
    return LAPLINE_GENERATED_DIR;
}

std::string ContentDir::Find(std::string_view relative) {
    std::string inContent = Resolve(relative);
    if (inContent.empty()) return {};
    if (SafeFile::Exists(inContent)) return inContent;
    std::string generated = GeneratedPath() + "/" + std::string(relative);
    if (SafeFile::Exists(generated)) return generated;
    return {};
}

}  // namespace lapline
