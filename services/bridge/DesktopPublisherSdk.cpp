/*
 * Records the start and end of each reported game in the local call log under the "publisher"
 * channel, with the score kept as the float it came in as.
 */
#include "services/bridge/DesktopPublisherSdk.h"

#include "services/bridge/SdkCallLog.h"

namespace lapline {

void DesktopPublisherSdk::ReportGameStarted(const std::string& levelName) {
    SdkCallLog::Append("publisher", "GameStarted", Json{{"levelName", levelName}});
}

void DesktopPublisherSdk::ReportGameFinished(bool levelComplete, float score, const std::string& levelName) {
    SdkCallLog::Append("publisher", "GameFinished",
                       Json{{"levelComplete", levelComplete}, {"score", score}, {"levelName", levelName}});
}

}  // namespace lapline
