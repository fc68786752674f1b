#pragma once

#include "engine/core/Component.h"

namespace lapline {

// Marks a UI object whose area keeps touches from reaching the game (UIUtils::IsInputBlocked).
class UIInputBlocker : public Component {
    LAPLINE_COMPONENT(UIInputBlocker, Component)
};

}  // namespace lapline
