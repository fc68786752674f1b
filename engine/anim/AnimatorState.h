#pragma once
#include <string>
#include <vector>

namespace lapline {

enum class AnimatorConditionMode {
    If,        // bool true, or trigger set
    IfNot,     // bool false
    Greater,   // int or float above the threshold
    Less,      // int or float below the threshold
    Equals,    // int equal to the threshold
    NotEqual,  // int different from the threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = 0;  // index in the controller's parameters
    float threshold = 0.f;
};

// A way from one state (or from any state) to another: every condition must hold and, with an
// exit time, the state must have played that far (normalized time, 1 = one clip length).
// `duration` seconds of cross-fade; the triggers among the conditions are consumed when it fires.
struct AnimatorStateTransition {
    int destination = 0;  // state index
    std::vector<AnimatorCondition> conditions;
    float duration = 0.f;
    bool hasExitTime = false;
    float exitTime = 1.f;
    // For any-state transitions: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    int clip = -1;  // index in the controller's clips; -1 plays nothing
    float speed = 1.f;
    std::vector<AnimatorStateTransition> transitions;  // checked in order
};

}  // namespace lapline
