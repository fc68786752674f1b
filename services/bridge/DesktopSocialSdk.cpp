/*
 * Records the social SDK's initialisation locally, with an empty argument object.
 */
#include "services/bridge/DesktopSocialSdk.h"

#include "services/bridge/SdkCallLog.h"

namespace lapline {

void DesktopSocialSdk::Init() { SdkCallLog::Append("social", "Init", Json::object()); }

}  // namespace lapline
