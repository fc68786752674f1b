#pragma once
#include "services/bridge/IAnalyticsSdk.h"

namespace lapline {

// The analytics SDK on desktop: calls go to the local SDK call log (SdkCallLog).
class DesktopAnalyticsSdk final : public IAnalyticsSdk {
public:
    void SetBuildAllPlatforms(const std::string& build) override;
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression) override;
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression, int score) override;
};

}  // namespace lapline
