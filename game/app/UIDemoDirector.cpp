/*
 * Drives a pop-up, a looping menu, a counter and a stack label from a timetable. Start notes the
 * unscaled time and the first due times, and Update compares them with the time passed since. Each
 * part is skipped when its reference is not set.
 */
#include "game/app/UIDemoDirector.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIMenuBase.h"
#include "toolkit/ui/UIMenusController.h"

namespace lapline {

void UIDemoDirector::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("menus", menus);
    v("stackText", stackText);
    v("popup", popup);
    v("popupAt", popupAt);
    v("menu", menu);
    v("menuShowAt", menuShowAt);
    v("menuShownFor", menuShownFor);
    v("menuHiddenFor", menuHiddenFor);
    v("counter", counter);
    v("counterStep", counterStep);
    v("counterEvery", counterEvery);
}

void UIDemoDirector::Start() {
    start_ = Time::unscaledTime();
    nextMenuChange_ = menuShowAt;
    nextCount_ = counterEvery;
}

void UIDemoDirector::Update() {
    const float t = Time::unscaledTime() - start_;
    if (popup && !popupShown_ && t >= popupAt) {
        popupShown_ = true;
        popup->Show();
    }
    if (menu && t >= nextMenuChange_) {
        menuShown_ = !menuShown_;
        if (menuShown_) menu->Show();
        else menu->Hide();
        // Counts from the due time, not from now, so late frames add no drift: with the defaults,
        // show at 1, hide at 4, show at 6.
        nextMenuChange_ += menuShown_ ? menuShownFor : menuHiddenFor;
    }
    if (counter && counterEvery > 0.f && t >= nextCount_) {
        counter->SetTargetValue(counter->targetValue + counterStep);
        nextCount_ += counterEvery;
    }
    if (menus && stackText) {
        std::string s = "Stack:";
        // "Stack:" has six characters, so a longer text already holds a name and needs the
        // separator.
        for (const auto& m : menus->popupStack)
            if (m) s += (s.size() > 6 ? " > " : " ") + m->gameObject()->name();
        if (menus->popupStack.empty()) s += " (empty)";
        if (s != shownStack_) {
            shownStack_ = s;
            stackText->SetText(s);
        }
    }
}

LAPLINE_REGISTER_COMPONENT(UIDemoDirector)

}  // namespace lapline
