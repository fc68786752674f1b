#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline::ui {
class Text;
class StyledText;
}  // namespace lapline::ui

namespace lapline {

// One text written to several labels of either kind (plain and styled). With autoFind, the
// labels of this object and of its switched-on descendants are found once, at creation or at the
// first text set, whichever comes first; labels added later are not seen unless listed by hand.
class TextWrapper : public Behaviour {
    LAPLINE_COMPONENT(TextWrapper, Behaviour)
public:
    bool autoFind = true;                   // authored
    std::vector<Ref<ui::Text>> uiTexts;     // authored: plain labels
    std::vector<Ref<ui::StyledText>> tmTexts;  // authored: styled labels

    // The last text set.
    const std::string& text() const { return text_; }
    // Stores the text and writes it to every styled label, then to every plain label.
    void SetText(std::string_view value);

    void Awake() override { AutoFind(); }
    void Fields(FieldVisitor& v) override;

private:
    void AutoFind();
    bool autoFindDone = false;
    std::string text_;
};

}  // namespace lapline
