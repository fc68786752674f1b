/*
 * Shows one section marker: SetLevel reveals and fills its number, and Refresh passes its state to
 * the animator.
 */
#include "game/ui/UISection.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UISection)

void UISection::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("anim", anim);
    v("levelTxt", levelTxt);
    v("levelCont", levelCont);
}

void UISection::SetLevel(std::int64_t level) {
    if (levelCont) levelCont->SetActive(true);
    if (levelTxt) levelTxt->SetText(std::to_string(level));
}

void UISection::Refresh(bool current, bool complete) {
    // The flags are stored before the animator test, so IsCurrent and IsComplete answer correctly
    // on a marker without one.
    current_ = current;
    complete_ = complete;
    if (!anim) return;
    anim->SetBool("Current", current);
    anim->SetBool("Complete", complete);
}

}  // namespace lapline
