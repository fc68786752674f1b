#pragma once
#include <optional>

#include "toolkit/base/VersionData.h"

namespace lapline {

// Reads the version asset from the built-in resources (and writes it in the editor).
class VersionUtils {
public:
    static constexpr const char* VersionDataPath = "Version";

    // The asset named VersionDataPath; none when it is absent or unreadable (the latter logged,
    // naming the file and the problem). Members it lacks keep their values on creation.
    static std::optional<VersionData> GetVersionData();

    // Editor only (lapline --dev): rewrites the asset in the content folder. Anywhere else it logs
    // an error and does nothing. Returns whether the asset was written.
    static bool SaveVersionData(VersionData& version);
};

}  // namespace lapline
