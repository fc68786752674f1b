#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace lapline {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

// One parameter of an animator controller, as authored: its name, type and starting value.
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.f;
    std::int32_t defaultInt = 0;
    bool defaultBool = false;
    int nameHash = 0;  // AnimatorStringToHash(name)
};

// The id of a parameter or state name (32-bit FNV-1a). Animator::StringToHash is the same.
constexpr int AnimatorStringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

}  // namespace lapline
