#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationBinding.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "engine/anim/AnimatorState.h"
#include "engine/assets/Asset.h"
#include "engine/assets/JsonFields.h"

namespace lapline {

// An animation state machine as authored: parameters, clips, states and transitions. Shared by
// every Animator that names it; it never changes after loading. A JSON content file
// ("anim/Menu.json", through AssetDatabase):
//   {"parameters": [{"name": "Show", "type": "trigger"},
//                   {"name": "IsOn", "type": "bool", "defaultBool": true},
//                   {"name": "Count", "type": "int", "defaultInt": 0},
//                   {"name": "Speed", "type": "float", "defaultFloat": 1}],
//    "clips": [{"name": "FadeOut", "length": 0.25, "loop": false,
//               "curves": [{"path": "", "component": "CanvasGroup", "property": "alpha",
//                           "curve": [[0, 1, -4, -4], [0.25, 0, -4, -4]]}],
//               "events": [{"time": 0.25, "function": "DisableNow"}]}],
//    "defaultState": "Shown",
//    "states": [{"name": "Shown", "clip": "", "speed": 1,
//                "transitions": [{"to": "Hidden", "conditions": [{"parameter": "Hide", "mode": "if"}],
//                                 "duration": 0, "hasExitTime": false, "exitTime": 1}]},
//               ...],
//    "anyState": [{"to": "Shown", "conditions": [...], "duration": 0.1, "canTransitionToSelf": false}]}
// Parameter types: "float", "int", "bool", "trigger". Condition modes: "if", "ifNot" (bool and
// trigger), "greater", "less" (int and float; "threshold"), "equals", "notEqual" (int). A clip's
// length defaults to its last key or event. Curve bindings: see AnimationBinding.h. The default
// state is the first when "defaultState" is empty.
class AnimatorController final : public Asset {
public:
    // Builds a controller; null when the document has errors (added to `errors`).
    static std::shared_ptr<AnimatorController> FromJson(const Json& doc, const std::string& file, ContentErrors& errors);

    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    const std::vector<AnimationBinding>& bindings() const { return bindings_; }
    const std::vector<AnimationClip>& clips() const { return clips_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorStateTransition>& anyStateTransitions() const { return anyState_; }
    int defaultState() const { return defaultState_; }  // -1 when there are no states

    int FindParameter(std::string_view name) const;  // first exact match in authored order, else -1
    int FindParameterByHash(int nameHash) const;
    int FindState(std::string_view name) const;
    // The clip a state plays, or null.
    const AnimationClip* ClipOf(int state) const {
        if (state < 0 || state >= static_cast<int>(states_.size())) return nullptr;
        const int clip = states_[static_cast<std::size_t>(state)].clip;
        return clip < 0 ? nullptr : &clips_[static_cast<std::size_t>(clip)];
    }

private:
    friend class AnimatorControllerReader;
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<AnimationBinding> bindings_;
    std::vector<AnimationClip> clips_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorStateTransition> anyState_;
    int defaultState_ = -1;
};

}  // namespace lapline
