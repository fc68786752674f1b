#pragma once
#include <glm/vec2.hpp>

namespace lapline {

enum class TouchPhase {
    Began,       // the finger touched the screen this frame
    Moved,       // it moved since the last frame
    Stationary,  // it is down and did not move
    Ended,       // it was lifted this frame
    Canceled,    // the system abandoned it (focus lost); no Ended follows
};

// One finger on the screen during one frame, as Input reports it.
struct Touch {
    int fingerId = 0;                 // stable while the finger is down; the lowest free id
    glm::vec2 position{0.f};          // pixels, origin at the bottom-left corner
    glm::vec2 deltaPosition{0.f};     // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;                 // quick taps at about the same place, counted from 1
    bool fromGamepad = false;         // the gamepad's virtual finger (its A or right trigger)
};

}  // namespace lapline
