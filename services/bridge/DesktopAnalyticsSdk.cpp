/*
 * Records analytics calls as entries in the local call log under the "analytics" channel. Both
 * progression overloads build their arguments through ProgressionArgs and log under the same
 * "ProgressionEvent" name.
 */
#include "services/bridge/DesktopAnalyticsSdk.h"

#include "services/bridge/SdkCallLog.h"

namespace lapline {
namespace {
const char* StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return "Unknown";
}

// The status is written both as a name and as its enum number.
Json ProgressionArgs(ProgressionStatus status, const std::string& progression) {
    return Json{{"status", StatusName(status)}, {"statusCode", static_cast<int>(status)}, {"progression", progression}};
}
}  // namespace

void DesktopAnalyticsSdk::SetBuildAllPlatforms(const std::string& build) {
    SdkCallLog::Append("analytics", "SetBuildAllPlatforms", Json{{"build", build}});
}

void DesktopAnalyticsSdk::AddProgressionEvent(ProgressionStatus status, const std::string& progression) {
    SdkCallLog::Append("analytics", "ProgressionEvent", ProgressionArgs(status, progression));
}

void DesktopAnalyticsSdk::AddProgressionEvent(ProgressionStatus status, const std::string& progression, int score) {
    Json args = ProgressionArgs(status, progression);
    // The "score" key is the only difference from the overload without a score, so a missing key
    // means no score was given.
    args["score"] = score;
    SdkCallLog::Append("analytics", "ProgressionEvent", std::move(args));
}

}  // namespace lapline
