/*
 * Derives the version's number and text forms from the stored fields. The longer names extend the
 * shorter ones, so changing one format changes those built on it.
 */
#include "toolkit/base/VersionData.h"

namespace lapline {

std::int32_t VersionData::GetVersionCode() const {
    // Unsigned arithmetic wraps where the signed form would overflow.
    const std::uint32_t code = static_cast<std::uint32_t>(VersionMajor) * 1000000u +
                               static_cast<std::uint32_t>(VersionMinor) * 1000u +
                               static_cast<std::uint32_t>(VersionBuild);
    // Version 1.2.3 gives 1002003. Codes sort like versions only while minor and build stay within
    // 0 to 999: 1.0.1000 and 1.1.0 both give 1001000.
    return static_cast<std::int32_t>(code);
}

std::string VersionData::GetVersionName() const {
    return std::to_string(VersionMajor) + "." + std::to_string(VersionMinor);
}

std::string VersionData::GetVersionLongName() const {
    return GetVersionName() + "." + std::to_string(VersionBuild);
}

std::string VersionData::GetSourceVersion() const { return Branch + "-" + CommitId; }

std::string VersionData::GetFullDebugVersion() const {
    return GetVersionLongName() + "-" + std::to_string(CloudBuildNumber) + "-" + GetSourceVersion();
}

void VersionData::Fields(FieldVisitor& v) {
    v("VersionMajor", VersionMajor);
    v("VersionMinor", VersionMinor);
    v("VersionBuild", VersionBuild);
    v("CloudBuildNumber", CloudBuildNumber);
    v("Branch", Branch);
    v("CommitId", CommitId);
}

}  // namespace lapline
