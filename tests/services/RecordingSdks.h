/*
 * Records calls to the publisher, analytics and social SDKs so that a test can compare them with
 * expected text. The constructor puts this one object in all three OutsideSdks slots, and the
 * destructor empties them, so calls made through OutsideSdks land here during its life. All three
 * interfaces append to the same list, which keeps the order of calls across the SDKs.
 */
#pragma once
#include <string>
#include <vector>

#include "services/bridge/IAnalyticsSdk.h"
#include "services/bridge/IPublisherSdk.h"
#include "services/bridge/ISocialSdk.h"
#include "services/bridge/OutsideSdks.h"

namespace lapline {

// Stands in for the three outside SDKs while it lives and writes each call as one line, e.g.
// "publisher.GameFinished true 12.9 level_1" or "analytics.Progression Complete game 12".
class RecordingSdks final : public IPublisherSdk, public IAnalyticsSdk, public ISocialSdk {
public:
    RecordingSdks() {
        OutsideSdks::SetPublisher(this);
        OutsideSdks::SetAnalytics(this);
        OutsideSdks::SetSocial(this);
    }
    // The slots become null, not what they held before, so when a second recorder ends, an earlier
    // one no longer receives calls.
    ~RecordingSdks() override {
        OutsideSdks::SetPublisher(nullptr);
        OutsideSdks::SetAnalytics(nullptr);
        OutsideSdks::SetSocial(nullptr);
    }
    // A copy would not be the registered object, yet its destructor would empty the slots of the
    // original.
    RecordingSdks(const RecordingSdks&) = delete;
    RecordingSdks& operator=(const RecordingSdks&) = delete;

    void ReportGameStarted(const std::string& levelName) override { calls.push_back("publisher.GameStarted " + levelName); }
    // The score goes to finishedScores and stays out of the line, so tests compare it as a number.
    // A won level_1 with score 5 gives "publisher.GameFinished true level_1" and 5 in the other
    // list.
    void ReportGameFinished(bool levelComplete, float score, const std::string& levelName) override {
        finishedScores.push_back(score);
        calls.push_back(std::string("publisher.GameFinished ") + (levelComplete ? "true " : "false ") + levelName);
    }
    void SetBuildAllPlatforms(const std::string& build) override { calls.push_back("analytics.Build " + build); }
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression) override {
        calls.push_back("analytics.Progression " + Name(status) + " " + progression);
    }
    // The score is appended last, so "Fail game 0" differs from a report made without any score.
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression, int score) override {
        calls.push_back("analytics.Progression " + Name(status) + " " + progression + " " + std::to_string(score));
    }
    void Init() override { calls.push_back("social.Init"); }

    std::vector<std::string> calls;
    std::vector<float> finishedScores;  // the float score of each game-finished report

private:
    static std::string Name(ProgressionStatus s) {
        switch (s) {
            case ProgressionStatus::Start: return "Start";
            case ProgressionStatus::Complete: return "Complete";
            case ProgressionStatus::Fail: return "Fail";
        }
        return "?";
    }
};

}  // namespace lapline
