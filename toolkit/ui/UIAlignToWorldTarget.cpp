/*
 * Takes the rectangle on its own object in Start, aligns it once, then repeats per frame while
 * keepAligned is set.
 */
#include "toolkit/ui/UIAlignToWorldTarget.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/base/ComponentsUtils.h"
#include "toolkit/ui/UIUtils.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIAlignToWorldTarget);

void UIAlignToWorldTarget::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("target", target);
    v("keepAligned", keepAligned);
}

void UIAlignToWorldTarget::Start() {
    rectTransform = ComponentsUtils::GetRequiredComponent<ui::RectTransform>(*this);
    Align();
}

void UIAlignToWorldTarget::Update() {
    if (keepAligned) Align();
}

// With the rectangle or the target gone, nothing is moved and the rectangle keeps its last place.
void UIAlignToWorldTarget::Align() {
    ui::RectTransform* rect = rectTransform.get();
    if (rect && target) UIUtils::AlignToWorldObject(*target, *rect);
}

}  // namespace lapline
