#pragma once
#include <string>
#include <string_view>

#include "engine/assets/JsonFields.h"

namespace lapline {

// The desktop stand-in for the outside SDKs' servers: every call is appended, crash-safe, as one
// JSON object a line to "analytics.jsonl" in the data folder:
//   {"frame":120,"sdk":"publisher","call":"GameStarted","args":{"levelName":"level_1"}}
// "frame" is the engine's frame count when the call was made.
class SdkCallLog {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    // Hands the line to the background file writer (SafeFile), which appends it in order with every
    // other write and logs a failure.
    static void Append(std::string_view sdk, std::string_view call, Json args);
    // The log's full path in the current data folder.
    static std::string Path();
};

}  // namespace lapline
