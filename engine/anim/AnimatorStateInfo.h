#pragma once
#include <string>
#include <string_view>

namespace lapline {

// Where an animator is in one of its states.
struct AnimatorStateInfo {
    std::string name;           // empty when there is no such state
    int nameHash = 0;
    float normalizedTime = 0.f; // 1 per clip length played (grows past 1)
    float length = 0.f;         // seconds
    bool loop = false;
    bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

}  // namespace lapline
