/*
 * Aligns this object's rectangle with targetPosition through UIUtils, once in Start and again on
 * each Update while keepAligned is set.
 */
#include "toolkit/ui/UIAlignToWorldPosition.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/base/ComponentsUtils.h"
#include "toolkit/ui/UIUtils.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIAlignToWorldPosition);

void UIAlignToWorldPosition::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("targetPosition", targetPosition);
    v("keepAligned", keepAligned);
    v.Method("AlignNow", [this] { AlignNow(); });
}

void UIAlignToWorldPosition::Start() {
    rectTransform = ComponentsUtils::GetRequiredComponent<ui::RectTransform>(*this);
    AlignNow();
}

void UIAlignToWorldPosition::Update() {
    if (keepAligned) AlignNow();
}

void UIAlignToWorldPosition::AlignNow() {
    // Without a rectangle this does nothing, which matters because AlignNow can also be called by
    // name through Fields.
    if (ui::RectTransform* rect = rectTransform.get()) UIUtils::AlignToWorldPosition(targetPosition, *rect);
}

}  // namespace lapline
