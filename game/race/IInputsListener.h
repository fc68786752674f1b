#pragma once
#include <glm/vec3.hpp>

namespace lapline {

// Receives the first touch on the screen while the current game state names it as the listener.
// Screen positions are pixels in x and y from the bottom-left corner, with 0 in z.
class IInputsListener {
public:
    virtual ~IInputsListener() = default;

    // A touch has begun.
    virtual void InputDown(const glm::vec3& screenPosition) = 0;
    // The touch is still on the screen, moved or not.
    virtual void InputMove(const glm::vec3& screenPosition) = 0;
    // The touch has ended.
    virtual void InputUp() = 0;
    // The touch is abandoned.
    virtual void InputCancel() = 0;
};

}  // namespace lapline
