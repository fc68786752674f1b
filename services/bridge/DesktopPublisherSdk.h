#pragma once
#include "services/bridge/IPublisherSdk.h"

namespace lapline {

// The publisher SDK on desktop: reports go to the local SDK call log (SdkCallLog).
class DesktopPublisherSdk final : public IPublisherSdk {
public:
    void ReportGameStarted(const std::string& levelName) override;
    void ReportGameFinished(bool levelComplete, float score, const std::string& levelName) override;
};

}  // namespace lapline
