#pragma once
#include <glm/vec2.hpp>

namespace lapline {
class GameObject;
}

namespace lapline::ui {

// One pointer (a finger, or the mouse as the first touch) as the UI event system reports it.
struct PointerEventData {
    int pointerId = 0;              // the touch's finger id
    glm::vec2 position{0.f};        // screen pixels, origin bottom-left
    glm::vec2 pressPosition{0.f};   // where it went down
    float pressTime = 0.f;          // real (unscaled) time it went down
    GameObject* pointerPress = nullptr;  // the object that took the down (its handler's object)
    GameObject* pointerCurrentRaycast = nullptr;  // the top object hit now (null: no UI under it)
    bool eligibleForClick = false;
    int clickCount = 0;  // quick taps at about the same place, from the touch
};

// Components implement these to receive pointer events. The event system sends each to the first
// object at or above the hit graphic that has a component implementing the interface (and is
// active and enabled), as one handler per event.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    // A pointer went down over this object.
    virtual void OnPointerDown(PointerEventData& e) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // The pointer that went down on this object was lifted (wherever it is now) or cancelled.
    virtual void OnPointerUp(PointerEventData& e) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // A pointer went down and up over this object.
    virtual void OnPointerClick(PointerEventData& e) = 0;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    // A held pointer came over this object (or went down on it).
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    // A held pointer left this object (or was lifted over it).
    virtual void OnPointerExit(PointerEventData& e) = 0;
};

}  // namespace lapline::ui
