#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class TextWrapper;
class UIIncrementableCounter;
class UIMenuBase;
class UIMenusController;

// Plays the UI demo scene (scenes/ui_demo.json) by itself, on real time: opens a pop-up on the
// menu stack, then shows and hides a menu in a loop (each with its animation), raises a counter
// every few seconds, and writes the menu stack into a label, so every moving part of the UI can be
// watched and photographed without a hand on the controls.
class UIDemoDirector : public Behaviour {
    LAPLINE_COMPONENT(UIDemoDirector, Behaviour)
public:
    Ref<UIMenusController> menus;   // authored: whose stack is shown
    Ref<TextWrapper> stackText;     // authored, optional: "Stack: A > B"
    Ref<UIMenuBase> popup;          // authored, optional: shown once at popupAt
    float popupAt = 0.5f;
    Ref<UIMenuBase> menu;           // authored, optional: shown and hidden in a loop
    float menuShowAt = 1.f;         // first Show
    float menuShownFor = 3.f;
    float menuHiddenFor = 2.f;
    Ref<UIIncrementableCounter> counter;  // authored, optional
    std::int64_t counterStep = 125;
    float counterEvery = 2.f;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    float start_ = 0.f;
    bool popupShown_ = false;
    bool menuShown_ = false;
    float nextMenuChange_ = 0.f;
    float nextCount_ = 0.f;
    std::string shownStack_;
};

}  // namespace lapline
