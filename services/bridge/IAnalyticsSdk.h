#pragma once
#include <string>

#include "services/bridge/ProgressionStatus.h"

namespace lapline {

// What the game needs of the analytics SDK: the build identifier and progression events.
class IAnalyticsSdk {
public:
    virtual ~IAnalyticsSdk() = default;
    virtual void SetBuildAllPlatforms(const std::string& build) = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression, int score) = 0;
};

}  // namespace lapline
