#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/ui/UIMenu.h"

namespace lapline {

class Section;
class SplineRunner;
class TextWrapper;
class UIConfirmPopup;
class UIIncrementableCounter;
class UILevelSectionsProgression;

// The in-game HUD menu shown while racing: level number, score, turn counter ("1/3"), boost
// indicator, the row of section markers, and the quit button guarded by a confirmation pop-up.
class UICoreGame : public UIMenu {
    LAPLINE_COMPONENT(UICoreGame, UIMenu)
public:
    Ref<UIIncrementableCounter> level;                    // authored
    Ref<UIIncrementableCounter> score;                    // authored
    Ref<TextWrapper> turnsLeft;                           // authored
    Ref<UILevelSectionsProgression> sectionsProgression;  // authored
    Ref<UIConfirmPopup> quitConfirmPopup;                 // authored
    Ref<GameObject> boostInactive;                        // authored
    Ref<GameObject> boostActive;                          // authored

    void Show() override;
    // For the quit button: freezes the race and asks for confirmation.
    void TryQuit();

    void Update() override;
    void Fields(FieldVisitor& v) override;

protected:
    void OnSetup() override;

private:
    void OnScore();
    void OnTurnDone(SplineRunner* runner);

    Ref<Section> turnSection_;     // the section whose turn events are followed
    Event<>::Id turnSubscription_ = 0;
};

}  // namespace lapline
