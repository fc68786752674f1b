#pragma once
#include <cstdint>
#include <functional>

namespace lapline {

// How a video ad ended.
enum class AdResult : std::int32_t { Finished = 0, Skipped = 1, Failed = 2 };

// Told how a video ad ended, once per request.
using AdCallback = std::function<void(AdResult)>;

}  // namespace lapline
