#include "services/bridge/SdkCallLog.h"

#include "engine/core/Time.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/SafeFile.h"

namespace lapline {

std::string SdkCallLog::Path() { return DataDir::Resolve(FileName); }

void SdkCallLog::Append(std::string_view sdk, std::string_view call, Json args) {
    Json line = Json::object();
    line["frame"] = Time::frameCount();
    line["sdk"] = std::string(sdk);
    line["call"] = std::string(call);
    line["args"] = args.is_null() ? Json::object() : std::move(args);
    // dump() escapes control characters, so a level name cannot break the one-line format;
    // invalid UTF-8 is replaced rather than thrown.
    SafeFile::AppendLineInBackground(Path(), line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace lapline
