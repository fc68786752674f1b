#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace lapline::ui {

// The base of controls: interactable or not (also through the CanvasGroups above it), pressed
// while a pointer that went down on it is held over it, shown by tinting `targetGraphic`:
// normal, pressed or disabled colours (multiplied over the graphic's own colour), and by a scale
// punch: pressed, the object shrinks to `pressedScale` of its size; released, it springs back
// through a small overshoot in `punchDuration` seconds of real time. The control that has the
// keyboard/gamepad focus (UIEventSystem) shows `highlightedColor` and grows to `highlightedScale`.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    LAPLINE_COMPONENT(Selectable, Behaviour)
public:
    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    Ref<Graphic> targetGraphic;  // authored; the graphic on the same object when unset
    Color normalColor = Color::White();
    Color pressedColor = Color::FromRGBA8(200, 200, 200);
    Color disabledColor = Color::FromRGBA8(200, 200, 200, 128);
    float pressedScale = 0.92f;   // 1: no punch
    float punchDuration = 0.18f;  // seconds of real time
    Color highlightedColor = Color::FromRGBA8(255, 236, 150);
    float highlightedScale = 1.08f;  // 1: no growth while focused

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Interactable itself and allowed by every CanvasGroup above.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_ && inside_; }
    // Whether it has the navigation focus (set by the event system).
    bool isFocused() const { return focused_; }
    void SetFocused(bool v);

    enum class State { Normal, Highlighted, Pressed, Disabled };
    State currentState() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    // Applies the state's tint and scale (also called every frame while the scale springs back).
    void ApplyState(bool instant);

private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool inside_ = false;
    bool focused_ = false;
    State shown_ = State::Normal;
    bool shownValid_ = false;
    bool groupsInteractable_ = true;
    std::uint64_t groupsVersion_ = 0;
    // The scale punch.
    glm::vec3 restScale_{1.f};
    bool restScaleKnown_ = false;
    float punchStart_ = -1.f;  // real time the release spring started; -1 when not springing
    float springFrom_ = 1.f;   // the scale factor the spring starts from
};

}  // namespace lapline::ui
