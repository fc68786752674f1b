/*
 * Feeds the racing screen from the core controller's state. Score and turn changes arrive as
 * events, while the boost indicator is polled every frame. OnSetup subscribes to the score and
 * prepares the section row; Show then resets the counters and moves the turn subscription to the
 * current section. Quitting stops game time first, and either answer in the pop-up starts it
 * again.
 */
#include "game/ui/UICoreGame.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/ScoreController.h"
#include "game/core/Section.h"
#include "game/race/CarDriver.h"
#include "game/race/RaceRunner.h"
#include "game/race/SplineRunner.h"
#include "game/ui/UIConfirmPopup.h"
#include "game/ui/UILevelSectionsProgression.h"
#include "services/bridge/MetaZandle.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UICoreGame)

void UICoreGame::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("level", level);
    v("score", score);
    v("turnsLeft", turnsLeft);
    v("sectionsProgression", sectionsProgression);
    v("quitConfirmPopup", quitConfirmPopup);
    v("boostInactive", boostInactive);
    v("boostActive", boostActive);
    v.Method("TryQuit", [this] { TryQuit(); });
}

void UICoreGame::OnSetup() {
    CoreController* core = appController ? appController->coreGame.get() : nullptr;
    if (core && core->scoreController) {
        Ref<UICoreGame> self(this);
        // The event's arguments are ignored: OnScore reads the total from the controller, so the
        // counter cannot drift from it.
        core->scoreController->onScore += [self](int, Transform*, ScoreType) { if (self) self->OnScore(); };
    }
    if (sectionsProgression) sectionsProgression->Setup(appController.get());
}

void UICoreGame::Show() {
    UIMenu::Show();
    // Both indicators are switched on once here, so that their components wake (and find their
    // labels) while the screen comes up rather than at the first boost in the middle of a race;
    // Update shows the right one from the first racing frame.
    for (GameObject* indicator : {boostInactive.get(), boostActive.get()}) {
        if (!indicator) continue;
        indicator->SetActive(true);
        indicator->SetActive(false);
    }
    AppController* app = appController.get();
    CoreController* core = app ? app->coreGame.get() : nullptr;
    Section* section = core ? core->CurrentSection() : nullptr;
    // One subscription at a time: a revive shows the menu again on the same section.
    if (Section* old = turnSection_.get()) old->onRunnerEndTurn.Unsubscribe(turnSubscription_);
    // A null section is stored too, which makes OnTurnDone return early.
    turnSection_ = section;
    if (section) {
        Ref<UICoreGame> self(this);
        turnSubscription_ = section->onRunnerEndTurn.Subscribe([self](SplineRunner* r) { if (self) self->OnTurnDone(r); });
    }
    // The stored level is shown one higher: a player level of 4 appears as 5.
    if (app && level) level->SetTargetValue(app->GetPlayerLevel() + 1);
    if (score) score->Init(0);
    if (sectionsProgression) sectionsProgression->InitSections();
    if (turnsLeft && section) turnsLeft->SetText("1/" + std::to_string(section->turnsToDo));
}

void UICoreGame::OnScore() {
    CoreController* core = appController ? appController->coreGame.get() : nullptr;
    if (score && core && core->scoreController) score->SetTargetValue(core->scoreController->Score());
}

// Other runners raise the same event, so only the section's player may change the text. With
// currentTurn 2 and turnsToDo 3 it reads "2/3"; a runner without a racer counts as turn 0.
void UICoreGame::OnTurnDone(SplineRunner* runner) {
    Section* section = turnSection_.get();
    if (!section || !runner || runner != section->player.get() || !turnsLeft) return;
    const int turn = runner->racer ? runner->racer->currentTurn : 0;
    turnsLeft->SetText(std::to_string(turn) + "/" + std::to_string(section->turnsToDo));
}

void UICoreGame::Update() {
    CoreController* core = appController ? appController->coreGame.get() : nullptr;
    if (!core || !boostActive || !boostInactive) return;
    // Outside the racing state both indicators keep whatever state they last had.
    if (core->GameStateMachine.CurrentState() != &core->GS_RACING) return;
    Section* section = core->CurrentSection();
    SplineRunner* player = section ? section->player.get() : nullptr;
    CarDriver* driver = player ? player->driver.get() : nullptr;
    // A missing section, player or driver counts as not boosted.
    const bool boosted = driver && driver->IsBoostedNow();
    // The two tests are mirrored so that SetActive runs only on a change. When a boost begins, the
    // first turns boostActive on and the second turns boostInactive off.
    if (boostActive->activeSelf() != boosted) boostActive->SetActive(boosted);
    if (boostInactive->activeSelf() == boosted) boostInactive->SetActive(!boosted);
}

void UICoreGame::TryQuit() {
    // This must return before the freeze: with no pop-up, neither callback would exist to set the
    // time scale back to 1.
    if (!quitConfirmPopup) {
        Log::Error("UICoreGame on \"" + name() + "\" has no quit confirmation pop-up");
        return;
    }
    Time::SetTimeScale(0.f);
    Ref<AppController> app = appController;
    quitConfirmPopup->Show(
        [app] {
            Time::SetTimeScale(1.f);
            auto quit = [app] { if (app) app->Quit(); };
            // With a bridge, the quit is handed over as the interstitial's callback; without one
            // it runs at once.
            if (MetaZandle* zandle = MetaZandle::Instance()) zandle->ShowInterstitial(quit);
            else quit();
        },
        [] { Time::SetTimeScale(1.f); });
}

}  // namespace lapline
