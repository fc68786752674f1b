#pragma once
#include <cstdint>

#include "engine/core/Ref.h"
#include "game/ui/UIMenu.h"

namespace lapline {

class UIIncrementableGauge;

// The crash screen. After an interstitial it offers the revive — a rewarded video for another
// try at the same section, once per game, for a limited real time shown by a draining gauge —
// when the game allows one and a video is ready; otherwise, or once the offer is declined or has
// run out, the retry controls.
class UIGameOver : public UIMenu {
    LAPLINE_COMPONENT(UIGameOver, UIMenu)
public:
    // Authored.
    Ref<GameObject> retryCont;
    Ref<GameObject> respawnCont;
    Ref<UIIncrementableGauge> respawnGauge;

    float showTime = 0.f;  // real time the offer was shown
    float duration = 0.f;  // seconds of the offer, from the definitions at every showing

    void Show() override;
    // For the revive control.
    void Revive();
    // For the decline control.
    void NoThanks();
    // For the retry control.
    void Quit();

    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    void ShowRespawn();
    std::uint64_t showing_ = 0;
};

}  // namespace lapline
