#pragma once
#include <cstdint>
#include <string>

#include "engine/assets/FieldVisitor.h"

namespace lapline {

// The app's version, kept in the built-in resource "Version" and written by the build tooling.
struct VersionData {
    std::int32_t VersionMajor = 0;
    std::int32_t VersionMinor = 1;
    std::int32_t VersionBuild = 1;
    std::int32_t CloudBuildNumber = 0;
    std::string Branch = "local";
    std::string CommitId = "unknown";

    // major × 1 000 000 + minor × 1 000 + build, in wrapping 32-bit arithmetic.
    std::int32_t GetVersionCode() const;
    std::string GetVersionName() const;       // "major.minor"
    std::string GetVersionLongName() const;   // "major.minor.build"
    std::string GetSourceVersion() const;     // "branch-commit"
    std::string GetFullDebugVersion() const;  // "major.minor.build-cloudBuild-branch-commit"

    void Fields(FieldVisitor& v);
};

}  // namespace lapline
