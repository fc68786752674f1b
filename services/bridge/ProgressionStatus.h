#pragma once

namespace lapline {

// Status of an analytics progression event; the values are the analytics SDK's own codes.
enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };

}  // namespace lapline
