/*
 * Finds the root folder of the content, and turns relative content names into file paths and typed
 * paths back into names. Path() works the root out anew on each call: the override, the
 * environment variable, a folder beside the executable, then the source tree or the installed
 * location. Resolve() tries that root before the one from GeneratedPath(), and Find() narrows its
 * answer to files that exist.
 */
#include "engine/platform/ContentDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"

// The build defines these for this file; a build that does not keeps the source-tree behaviour.
#ifndef LAPLINE_BINARY_DIR
#define LAPLINE_BINARY_DIR ""
#endif
#ifndef LAPLINE_CONTENT_FROM_BIN
#define LAPLINE_CONTENT_FROM_BIN "../share/lapline/content"
#endif
#ifndef LAPLINE_GENERATED_CONTENT_DIR
#define LAPLINE_GENERATED_CONTENT_DIR ""
#endif

namespace lapline {
namespace {

std::string& OverrideRef() { static std::string s; return s; }

// "/data//" becomes "/data", while "/" alone is kept.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Comparing device and inode matches one folder reached by different spellings or symbolic links;
// a path that cannot be read matches nothing.
bool SameFolder(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether the executable runs from the build folder it was linked in (not installed).
bool InBuildTree() {
    const std::string exe = ContentDir::ExecutableFolder();
    return *LAPLINE_BINARY_DIR == '\0' || (!exe.empty() && SameFolder(exe, LAPLINE_BINARY_DIR));
}

}  // namespace

void ContentDir::SetOverride(std::string path) { OverrideRef() = std::move(path); }

std::string ContentDir::ExecutableFolder() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length comes from its return value.
    std::string exe(buffer, static_cast<size_t>(n));
    auto slash = exe.find_last_of('/');
    if (slash == std::string::npos) return {};
    // For "/app" the slash is at index 0 and the substring would be empty, which callers take as
    // failure.
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string ContentDir::Path() {
    if (!OverrideRef().empty()) return WithoutTrailingSlash(OverrideRef());
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("LAPLINE_CONTENT_DIR"); env && *env) {
        return WithoutTrailingSlash(env);
    }
    const std::string exe = ExecutableFolder();
    if (!exe.empty() && IsFolder(exe + "/content")) return exe + "/content";
    if (InBuildTree() || exe.empty()) return LAPLINE_SOURCE_DIR "/content";
    return exe + "/" LAPLINE_CONTENT_FROM_BIN;
}

std::string ContentDir::ContentNameOf(const std::string& typed) {
    if (typed.empty()) return {};
    // A name under the content root wins over a file of the same name in the working directory.
    if (SafeFile::IsSafeRelativePath(typed) && SafeFile::IsRegularFile(Path() + "/" + typed)) return typed;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!SafeFile::IsRegularFile(typed)) return {};
    // lexically_relative compares text only, so links and ".." are resolved in both paths first.
    // With root "/g/content", "/g/content/cars/a" gives "cars/a", while "/g/x" gives "../x", which
    // is not inside the root.
    const fs::path file = fs::weakly_canonical(fs::absolute(typed, ec), ec);
    const fs::path root = fs::weakly_canonical(fs::absolute(Path(), ec), ec);
    if (ec) return {};
    const fs::path inside = file.lexically_relative(root);
    const std::string name = inside.generic_string();
    if (inside.empty() || !SafeFile::IsSafeRelativePath(name)) return {};
    return name;
}

std::string ContentDir::GeneratedPath() {
    if (InBuildTree() && *LAPLINE_GENERATED_CONTENT_DIR != '\0') return LAPLINE_GENERATED_CONTENT_DIR;
    return Path();
}

std::string ContentDir::Resolve(std::string_view relative) {
    if (!SafeFile::IsSafeRelativePath(relative)) {
        Log::Error("Refusing content path \"" + std::string(relative) +
                   "\": it must be a relative path inside the content folder");
        return {};
    }
    std::string authored = Path() + "/" + std::string(relative);
    if (SafeFile::Exists(authored)) return authored;
    const std::string generatedRoot = GeneratedPath();
    if (generatedRoot != Path()) {
        std::string generated = generatedRoot + "/" + std::string(relative);
        if (SafeFile::Exists(generated)) return generated;
    }
    // Nothing was found, so a non-empty result does not prove that the file exists.
    return authored;
}

std::string ContentDir::Find(std::string_view relative) {
    std::string path = Resolve(relative);
    return !path.empty() && SafeFile::Exists(path) ? path : std::string();
}

}  // namespace lapline
