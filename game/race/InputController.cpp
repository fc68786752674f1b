#include "game/race/InputController.h"

#include <glm/vec3.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UIEventSystem.h"
#include "game/core/CoreController.h"
#include "game/race/IInputsListener.h"
#include "toolkit/ui/UIUtils.h"

namespace lapline {
namespace {
bool FirstTouchIn(TouchPhase a, TouchPhase b = TouchPhase::Canceled) {
    if (Input::touchCount() == 0) return false;
    const TouchPhase phase = Input::touches().front().phase;
    return phase == a || (b != TouchPhase::Canceled && phase == b);
}
}  // namespace

glm::vec2 InputController::GetTouchPos() {
    return Input::touchCount() > 0 ? Input::touches().front().position : glm::vec2(0.f);
}
bool InputController::IsInputBlocked(const glm::vec2& screenPosition) {
    if (inputBlockedTest) return inputBlockedTest(screenPosition);
    return UIUtils::IsInputBlocked(screenPosition);
}

bool InputController::TouchDown() { return FirstTouchIn(TouchPhase::Began); }
bool InputController::TouchHold() { return FirstTouchIn(TouchPhase::Moved, TouchPhase::Stationary); }
bool InputController::TouchUp() { return FirstTouchIn(TouchPhase::Ended); }

void InputController::Start() {
    if (!core) Log::Error("InputController " + name() + " has no core: touches reach nobody");
}

void InputController::Update() {
    if (!core) return;
    const glm::vec2 p = GetTouchPos();
    const glm::vec3 screen(p.x, p.y, 0.f);
    // Only a touch going down is tested against the UI: a frame without one makes no hit test.
    // The gamepad's A while a menu control has the focus presses that control, not the game.
    const ui::UIEventSystem* events = ui::UIEventSystem::Current();
    const bool down = TouchDown() && !(events && events->IsNavigationTouch(Input::touches().front()));
    if (down && !IsInputBlocked(p)) {
        IInputsListener* listener = core->GetCurrentInputsListener();
        // A touch the system cancelled never ended: its listener is handed over like any other.
        if (downValid) HandOver(listener);
        else SetOwner(listener);
        if (listener) listener->InputDown(screen);
        downValid = true;  // even without a listener: the rest of the touch is consumed
    } else if (downValid) {
        if (TouchHold()) {
            IInputsListener* listener = core->GetCurrentInputsListener();
            HandOver(listener);
            if (listener) listener->InputMove(screen);
        } else if (TouchUp()) {
            downValid = false;
            IInputsListener* listener = core->GetCurrentInputsListener();
            HandOver(listener);
            if (listener) listener->InputUp();
            SetOwner(nullptr);
        }
    }
}

void InputController::HandOver(IInputsListener* listener) {
    if (touchOwner && touchOwnerListener != listener) touchOwnerListener->InputCancel();
    SetOwner(listener);
}

void InputController::SetOwner(IInputsListener* listener) {
    touchOwner = dynamic_cast<Component*>(listener);
    // A listener that is not a component cannot be checked for life: it is never cancelled.
    touchOwnerListener = touchOwner ? listener : nullptr;
}

void InputController::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("core", core);
}

LAPLINE_REGISTER_COMPONENT(InputController)

}  // namespace lapline
