#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class CoreController;
class TextWrapper;

// The victory screen's place: "Your place: N" and one decoration per place (the last one stands
// for every place beyond the list).
class UIRanking : public Behaviour {
    LAPLINE_COMPONENT(UIRanking, Behaviour)
public:
    // Authored.
    Ref<TextWrapper> playerPosition;
    std::vector<Ref<GameObject>> flavourPositions;  // in place order

    // Shows the place of the player's car in the core's current section.
    void Setup(const CoreController& core);
    // Shows place `p`.
    void ShowPlace(int p);

    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
