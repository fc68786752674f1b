#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace lapline {
class GameObject;
struct Touch;
}

namespace lapline::ui {

class Graphic;
class UISystem;

// The UI's pointer events, from this frame's touches (the mouse's left button is the first
// touch, and scripted touches come the same way): a touch that begins over the UI goes down on
// the top graphic under it that is a ray-cast target (canvases by sorting order, then hierarchy
// order, top first; CanvasGroups with blocksRaycasts off let it through). The down goes to the
// first IPointerDownHandler at or above that graphic; the up goes to the same object when the
// touch ends (or is cancelled), and a click follows when the touch ends over the object that
// would take a click where it went down. Enter and exit follow a held touch over the pressed
// object. Keys (the back key among them) are not touched: the menus read them.
//
// Focus navigation (arrow keys, Enter; the gamepad's d-pad and A): a direction pressed while no
// control has the focus gives it to the focusable Selectable nearest the screen centre; further
// directions move it to the nearest focusable one in that direction (centres in screen space,
// within 45 degrees of the direction, the distance across weighing double). Focusable: active,
// interactable (CanvasGroups included) and reached by a tap at its centre (so a control under a
// pop-up, the ad placeholder or a group that does not block ray casts is skipped). Submit presses
// the focused control as a tap does: down when pressed, up and click when released. The focus is
// dropped when its control stops being focusable or when a touch or the mouse goes down; while a
// control has it, the gamepad's own touches (A at the pad pointer) are left out of the UI and the
// game (IsNavigationTouch), so that A presses once.
//
// Owned by the UISystem, which runs it at the start of every frame, after the input system.
class UIEventSystem {
public:
    explicit UIEventSystem(UISystem& ui);
    ~UIEventSystem();
    UIEventSystem(const UIEventSystem&) = delete;
    UIEventSystem& operator=(const UIEventSystem&) = delete;

    // The event system of the current UI system (null when there is none).
    static UIEventSystem* Current();

    // Every UI object hit at `screenPosition` (screen pixels), top first: the objects of the
    // ray-cast target graphics that contain the point, honouring CanvasGroups. The list is
    // cleared first.
    void RaycastAll(const glm::vec2& screenPosition, std::vector<GameObject*>& results);
    // The same, as graphics.
    void RaycastAllGraphics(const glm::vec2& screenPosition, std::vector<Graphic*>& results);
    // Whether the touch with `fingerId` went down over the UI (it pressed an object, or merely
    // hit a graphic); false for a touch unknown to the UI.
    bool IsPointerOverUI(int fingerId) const;

    // The control that has the navigation focus (null when none).
    Selectable* focused() const;
    // Gives the focus to `s` (null drops it); a control that is not focusable is refused.
    void SetFocus(Selectable* s);
    // Whether `s` could take the focus now.
    bool IsFocusable(Selectable* s);
    // Whether a touch belongs to focus navigation and is no pointer: a gamepad touch while a
    // control has the focus.
    bool IsNavigationTouch(const Touch& t) const;

    // Reads this frame's touches and sends the pointer events.
    void Process();

private:
    struct Pointer {
        int fingerId = 0;
        PointerEventData data;
        Ref<GameObject> press;   // took the down
        Ref<GameObject> click;   // would take a click
        Ref<GameObject> enter;   // pressed object the pointer is over now
        bool overUI = false;
        bool alive = false;
    };
    Pointer* Find(int fingerId);
    GameObject* TopHit(const glm::vec2& screen);
    void Navigate();
    void Move(const glm::vec2& direction);
    void CollectFocusable(std::vector<Selectable*>& out);
    void EndSubmit(bool click);

    Ref<Selectable> focus_;
    Ref<GameObject> submitPress_;  // the focused object Submit went down on

    UISystem& ui_;
    std::vector<Pointer> pointers_;
    std::vector<Graphic*> hits_;
    UIEventSystem* previous_ = nullptr;
};

}  // namespace lapline::ui
