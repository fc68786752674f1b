#pragma once
#include "services/bridge/ISocialSdk.h"

namespace lapline {

// The social SDK on desktop: its initialisation goes to the local SDK call log (SdkCallLog).
class DesktopSocialSdk final : public ISocialSdk {
public:
    void Init() override;
};

}  // namespace lapline
