#pragma once
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "toolkit/ui/TextWrapper.h"

namespace lapline {

// One marker of the HUD's row of sections: its animator's booleans "Current" and "Complete"
// give its look; the first and the last marker also carry a level number.
class UISection : public Behaviour {
    LAPLINE_COMPONENT(UISection, Behaviour)
public:
    Ref<Animator> anim;          // authored
    Ref<TextWrapper> levelTxt;   // authored
    Ref<GameObject> levelCont;   // authored: holds the number; shown once a number is set

    // Shows `level` in decimal.
    void SetLevel(std::int64_t level);
    void Refresh(bool current, bool complete);
    void Setup() {}

    bool IsCurrent() const { return current_; }
    bool IsComplete() const { return complete_; }

    void Fields(FieldVisitor& v) override;

private:
    bool current_ = false;
    bool complete_ = false;
};

}  // namespace lapline
