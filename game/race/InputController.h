#pragma once
#include <functional>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class CoreController;
class IInputsListener;

// Turns the first touch on the screen into down, move and up calls on the listener that the
// game's current state names (the route drawer while drawing, the player while racing, nobody
// otherwise). The listener is asked again at every call, so a state change in the middle of a
// touch sends the rest of the touch to the new state's listener; the listener that loses the
// touch is told it was abandoned (InputCancel), so it is not left believing a finger is down.
// Touches that begin over a UI control never reach the game.
class InputController : public Behaviour {
    LAPLINE_COMPONENT(InputController, Behaviour)
public:
    Ref<CoreController> core;  // authored
    bool downValid = false;    // a touch began outside the UI and has not ended yet

    // The first touch only; with no touch every test is false and the position is (0, 0).
    static glm::vec2 GetTouchPos();
    static bool TouchDown();  // began this frame
    static bool TouchHold();  // moved or stationary
    static bool TouchUp();    // ended this frame (a cancelled touch is none of the three)

    // Whether a UI control lies under a screen point (UIUtils::IsInputBlocked: a button or an
    // input blocker among the UI objects there). A test installed here replaces it.
    using InputBlockedTest = std::function<bool(const glm::vec2& screenPosition)>;
    static void SetInputBlockedTest(InputBlockedTest test) { inputBlockedTest = std::move(test); }
    static bool IsInputBlocked(const glm::vec2& screenPosition);

    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    // Makes `listener` the one the current touch goes to, cancelling the one it went to before.
    void HandOver(IInputsListener* listener);
    void SetOwner(IInputsListener* listener);

    // The listener the current touch was last given to (listeners are components; the handle
    // tells when one has been destroyed).
    Ref<Component> touchOwner;
    IInputsListener* touchOwnerListener = nullptr;

    static inline InputBlockedTest inputBlockedTest;
};

}  // namespace lapline
