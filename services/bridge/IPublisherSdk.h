#pragma once
#include <string>

namespace lapline {

// What the game needs of the publisher's SDK: reports of started and finished games.
class IPublisherSdk {
public:
    virtual ~IPublisherSdk() = default;
    virtual void ReportGameStarted(const std::string& levelName) = 0;
    // The game's end, with no extra event properties.
    virtual void ReportGameFinished(bool levelComplete, float score, const std::string& levelName) = 0;
};

}  // namespace lapline
