#include "toolkit/ui/TextWrapper.h"

#include <type_traits>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/StyledText.h"
#include "engine/ui/Text.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(TextWrapper);

namespace {
// The labels of `go` and of the descendants switched on by themselves, depth first. The wrapper's
// own object may still be inactive (a text set before it was first shown): its labels count.
template <class T>
void Collect(GameObject* go, std::vector<Ref<T>>& out) {
    for (T* label : go->GetComponents<T>()) {
        // A styled label is also a plain one by type; it belongs to the styled list only.
        if constexpr (std::is_same_v<T, ui::Text>) {
            if (dynamic_cast<ui::StyledText*>(label)) continue;
        }
        out.emplace_back(label);
    }
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (child->activeSelf()) Collect(child, out);
    }
}
}  // namespace

void TextWrapper::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("autoFind", autoFind);
    v("uiTexts", uiTexts);
    v("tmTexts", tmTexts);
}

void TextWrapper::AutoFind() {
    if (autoFindDone || !autoFind) return;
    uiTexts.clear();
    tmTexts.clear();
    Collect(gameObject(), uiTexts);
    Collect(gameObject(), tmTexts);
    autoFindDone = true;
}

void TextWrapper::SetText(std::string_view value) {
    text_.assign(value);
    AutoFind();
    for (auto& label : tmTexts) {
        if (label) label->SetText(text_);
    }
    for (auto& label : uiTexts) {
        if (label) label->SetText(text_);
    }
}

}  // namespace lapline
