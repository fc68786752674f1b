/*
 * Builds and runs one level as a chain of states whose entry and update actions are methods of the
 * controller. Warmup picks the seed and enters GS_WARMUP, which clears dynamicCont and creates the
 * section, the player and the drawer in that order. Go opens the drawing, the drawer's finish
 * event leads to waiting, and StartRace hands the drawn route to the section. The section's win
 * and crash events then end the game. Level generation, mirroring and section setup share one
 * seeded generator, so the order of its draws matters.
 */
#include "game/core/CoreController.h"

#include <algorithm>
#include <limits>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/CoreDef.h"
#include "game/core/LevelGenerator.h"
#include "game/core/ScoreController.h"
#include "game/core/Section.h"
#include "game/race/CamController.h"
#include "game/race/CarDriver.h"
#include "game/race/Player.h"
#include "game/race/RaceDrawer.h"
#include "game/race/SplineRunner.h"
#include "toolkit/pooling/PoolsManager.h"

namespace lapline {
namespace {
// CurrentLevelPrefabs returns a reference, so the empty answer must outlive the call.
const std::vector<Ref<Section>> kNoSections;

// Coins are paid as a 32-bit count: a score outside that range is paid as the range's end, not
// as its low bits (which would turn a huge score into a few coins, or into negative ones).
int ScoreAsCoins(std::int64_t score) {
    // A score of 3000000000 is paid as 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(score, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
}  // namespace

CoreController::CoreController() : currenciesController(std::make_unique<CoreCurrenciesController>()) {
    // --seed fixes the first game's seed; otherwise the generator starts from the clock.
    if (const auto& seed = LaunchOptions::Current().seed) random = SeededRandom(static_cast<std::int64_t>(*seed));

    // The listener functions look up the drawer or player when asked, because each game can
    // replace both; a pointer captured here would go stale.
    GS_WARMUP.startAction = [this] { EnterWarmup(); };
    GS_STARTED.getInputsListenerFunc = [this]() -> IInputsListener* { return CurrentDrawer(); };
    GS_RACING.startAction = [this] { EnterRace(); };
    GS_RACING.updateAction = [this] { RaceUpdate(); };
    GS_RACING.getInputsListenerFunc = [this]() -> IInputsListener* { return CurrentPlayer(); };
    GS_SECTION_ENDING.updateAction = [this] { UpdateSectionEnding(); };
    GS_SECTION_TRANSTION.startAction = [this] { EnterSectionTransition(); };
    GS_SECTION_TRANSTION.updateAction = [this] { UpdateSectionTransition(); };
    GS_WON.startAction = [this] { EnterWon(); };
    GS_GAME_OVER.startAction = [this] { EnterGameOver(); };
}

void CoreController::Awake() {
    // The currencies controller keeps a pointer into def, which stays valid because this
    // controller shares ownership of def. Replacing def later would need another Setup.
    if (def) currenciesController->Setup(&def->currencies);
    else Log::Error("CoreController " + name() + " has no def: its games cannot be prepared");
    // The progression and coin rules come from def, while templates and level generation come from
    // CoreDef(); two different records would mix their settings in one game.
    if (def && CoreDef() && CoreDef() != def.get())
        Log::Warning("CoreController " + name() + ": its def is not the CoreDef of the CoreDefProvider above it");
    // currentLevelIdx starts at 0, so a first Warmup(0) counts as a replay and, when replays keep
    // their level, uses this seed.
    currentSeed = DrawSeed();
}

void CoreController::Update() { GameStateMachine.Update(); }

int CoreController::DrawSeed() { return random.Next(); }

Section* CoreController::CurrentSection() const { return currentSection.get(); }
Player* CoreController::CurrentPlayer() const { return currentPlayer.get(); }
RaceDrawer* CoreController::CurrentDrawer() const { return currentDrawer.get(); }

const std::vector<Ref<Section>>& CoreController::CurrentLevelPrefabs() const {
    return currentLevelPrefabs ? *currentLevelPrefabs : kNoSections;
}

// ---------------------------------------------------------------- warm-up

void CoreController::Warmup(std::int64_t levelIdx) {
    // Checked before anything changes, so a failed call leaves the current game and its state as
    // they were.
    const ProgressionDef* progression = def ? def->GetProgression() : nullptr;
    if (!progression) {
        Log::Error("CoreController.Warmup: " + name() + " has no definitions with a progression");
        return;
    }
    RaceDrawer* drawer = CurrentDrawer();
    // A finished route is kept only for the same level index; keepDraw carries that decision into
    // EnterWarmup and Cleanup.
    if (levelIdx == currentLevelIdx && drawer && drawer->IsPathReady()) {
        keepDraw = true;
    } else {
        currentDrawer = nullptr;  // released with the rest by the clean-up
        // Copied now because GenerateLevel overwrites currentLevelPrefabs and needs the old list
        // as its input.
        if (progression->removePreviousSectionsForNextGame && currentLevelPrefabs)
            previousSectionsToRemove = currentLevelPrefabs;
        else
            previousSectionsToRemove.reset();
    }
    // Replaying a level index keeps its seed, so the same level comes back.
    if (levelIdx != currentLevelIdx || !progression->replaySameLevelsAfterGameOver) currentSeed = DrawSeed();
    // Restarting the generator from the seed makes the game's draws repeat from the same point.
    // The seed, the index and keepDraw must be set before the state changes, since the entry
    // action reads them.
    random = SeededRandom(currentSeed);
    currentLevelIdx = levelIdx;
    GameStateMachine.SetState(&GS_WARMUP);
}

// Builds the game in order of need: the section comes first because the player takes its driver
// from the section's car, and the drawer takes its positions from both. The early returns clear
// keepDraw so that it cannot leak into the next warm-up.
void CoreController::EnterWarmup() {
    reviveDone = false;
    if (!dynamicCont) {
        Log::Error("CoreController " + name() + " has no dynamicCont: the game cannot be built");
        keepDraw = false;
        return;
    }
    Cleanup();
    GenerateLevel();
    if (!CreateCurrentSection()) {
        keepDraw = false;
        return;
    }
    CreatePlayer();
    // A kept drawer still has its OnDrawDone handler from its creation, so it is not set up again
    // and the handler is not added twice.
    if (!CurrentDrawer() || !keepDraw) CreateDrawer();
    if (cam) cam->Setup(PlayerCarTransform());
    onWarmup.Invoke();
    if (keepDraw) {
        keepDraw = false;
        DrawDidFinish();  // the kept route is ready at once
    }
}

// Resets score and coins and empties dynamicCont. A kept drawer is parked under the controller
// meanwhile, out of reach of both release steps, and then put back.
void CoreController::Cleanup() {
    if (scoreController) scoreController->Reset();
    currenciesController->Reset();
    RaceDrawer* kept = keepDraw ? CurrentDrawer() : nullptr;
    if (kept) kept->transform()->SetParent(transform(), true);
    // Pooled copies go back to their pools first; then every direct child is given back or
    // destroyed (at the end of the frame).
    PoolsManager::ReleaseAllPooledChildren(dynamicCont->gameObject());
    // The children are listed before the first release, because a release that moves a child
    // elsewhere would shift the indices of a live loop.
    std::vector<GameObject*> children;
    for (int i = 0; i < dynamicCont->childCount(); ++i) children.push_back(dynamicCont->GetChild(i)->gameObject());
    for (GameObject* child : children) PoolsManager::ReleaseObject(child);
    if (kept) kept->transform()->SetParent(dynamicCont, true);
}

void CoreController::GenerateLevel() {
    const lapline::CoreDef* core = CoreDef();
    if (!core) return;
    currentLevelPrefabs = LevelGenerator::GenerateLevel(*core, currentLevelIdx, random,
                                                        debugForcedLevel ? &*debugForcedLevel : nullptr,
                                                        previousSectionsToRemove ? &*previousSectionsToRemove : nullptr);
    // A forced level serves one generation only; the next one is made from the definitions again.
    debugForcedLevel.reset();
    currentSectionIndex = 0;
}

// Returns false, with currentSection null, when the index is out of range, the template is null or
// the copy fails. An empty level fails at once, as index 0 is not below size 0.
bool CoreController::CreateCurrentSection() {
    const auto& level = CurrentLevelPrefabs();
    if (currentSectionIndex < 0 || currentSectionIndex >= static_cast<int>(level.size())) {
        Log::Error("CoreController: section " + std::to_string(currentSectionIndex) + " is outside level " +
                   std::to_string(currentLevelIdx) + ", which has " + std::to_string(level.size()) + " sections");
        currentSection = nullptr;
        return false;
    }
    const Ref<Section>& tmpl = level[currentSectionIndex];
    currentSection = tmpl ? CreateSection(*tmpl) : nullptr;
    if (!currentSection) {
        Log::Error("CoreController: section " + std::to_string(currentSectionIndex) + " of level " +
                   std::to_string(currentLevelIdx) + " could not be created");
        return false;
    }
    return true;
}

Section* CoreController::CreateSection(const Section& tmpl) {
    const lapline::CoreDef* core = CoreDef();
    if (!core) return nullptr;
    Section* section = Instantiate(&tmpl, dynamicCont.get());
    if (!section) return nullptr;
    section->transform()->SetPosition(glm::vec3(0.f));
    // Drawn before the level is looked up, so the generator advances by one step whether or not a
    // definition is found, and the draws in Setup stay in step.
    const double r = random.NextDouble();
    const LevelDef* level = core->GetLevel(currentLevelIdx);
    // With a chance of 0.25, a draw of 0.2 mirrors the section and a draw of 0.25 does not.
    const bool mirror = level && r < level->chanceToMirrorX;
    // The scale is set before Setup, so Setup already works on the mirrored section.
    section->transform()->SetLocalScale(glm::vec3(mirror ? -1.f : 1.f, 1.f, 1.f));
    section->Setup(*core, random);
    // The handlers hold a Ref and test it, so an event that arrives after the controller is gone
    // does nothing.
    Ref<CoreController> self(this);
    section->onRunnerWin += [self](SplineRunner* runner) {
        if (self) self->OnRunnerWin(runner);
    };
    section->onRunnerDidCrash += [self](SplineRunner* runner) {
        if (self) self->OnRunnerDidCrash(runner);
    };
    return section;
}

void CoreController::CreatePlayer() {
    const lapline::CoreDef* core = CoreDef();
    if (!core || !core->player.prefab) {
        Log::Error("CoreController: no Player template in the definitions");
        currentPlayer = nullptr;
        return;
    }
    Player* player = Instantiate(core->player.prefab.get(), dynamicCont.get());
    currentPlayer = player;
    if (!player) return;
    player->transform()->SetPosition(glm::vec3(0.f));
    Section* section = CurrentSection();
    SplineRunner* car = section ? section->player.get() : nullptr;
    // The driver stays null when the section has no player car; PlayerCarTransform then returns
    // null as well.
    player->driver = car ? car->driver.get() : nullptr;
}

// Needs a current section and, for startAndEndOnPlayer, the player's driver, so it runs after
// CreateCurrentSection and CreatePlayer.
void CoreController::CreateDrawer() {
    const lapline::CoreDef* core = CoreDef();
    if (!core || !core->drawer.prefab) {
        Log::Error("CoreController: no RaceDrawer template in the definitions");
        currentDrawer = nullptr;
        return;
    }
    RaceDrawer* drawer = Instantiate(core->drawer.prefab.get(), dynamicCont.get());
    currentDrawer = drawer;
    if (!drawer) return;
    Section* section = CurrentSection();
    // Here the route starts and ends at one point, the car's position; otherwise the section gives
    // two separate points.
    if (core->player.startAndEndOnPlayer && PlayerCarTransform()) {
        drawer->startPosition = drawer->endPosition = PlayerCarTransform()->position();
    } else {
        drawer->startPosition = section->GetStartPosition();
        drawer->endPosition = section->GetEndPosition();
    }
    drawer->checkpointPosition = section->GetCheckpointPosition();
    drawer->transform()->SetPosition(glm::vec3(0.f));
    Ref<CoreController> self(this);
    drawer->OnDrawDone += [self] {
        if (self) self->DrawDidFinish();
    };
    // Comes last, so that the positions and the finish handler are in place when the drawer sets
    // itself up.
    drawer->Setup(*this);
}

Transform* CoreController::PlayerCarTransform() const {
    Player* player = CurrentPlayer();
    return player && player->driver ? player->driver->transform() : nullptr;
}

// ---------------------------------------------------------------- the game

void CoreController::Go() {
    onGameStarted.Invoke();
    GameStateMachine.SetState(&GS_STARTED);
}

void CoreController::StartRace() { GameStateMachine.SetState(&GS_RACING); }

// Unlike Revive, this leaves reviveDone alone and sends no event.
void CoreController::StartRedraw() {
    if (RaceDrawer* drawer = CurrentDrawer()) drawer->Redraw();
    GameStateMachine.SetState(&GS_STARTED);
}

void CoreController::WinCurrencies() {
    // Without a score controller a win of 0 coins is still announced.
    const std::int64_t score = scoreController ? scoreController->Score() : 0;
    currenciesController->WinCurrency(ScoreAsCoins(score), PlayerCarTransform());
}

void CoreController::WinCurrenciesRaw(int rawValue) {
    currenciesController->WinCurrency(rawValue, PlayerCarTransform());
}

void CoreController::Revive() {
    // Set before onRevive goes out, so its listeners already see CanRevive() as false; the next
    // warm-up clears it.
    reviveDone = true;
    // The player draws a new route: the one that crashed is put away, or the complete drawer
    // would refuse every touch and the game would wait in the drawing state for ever.
    if (RaceDrawer* drawer = CurrentDrawer()) drawer->Redraw();
    GameStateMachine.SetState(&GS_STARTED);
    onRevive.Invoke();
}

// Only GS_STARTED (the drawer) and GS_RACING (the player) name a listener; in the other six states
// the answer is null.
IInputsListener* CoreController::GetCurrentInputsListener() const {
    const GameStateType* state = GameStateMachine.CurrentState();
    if (!state || !state->getInputsListenerFunc) return nullptr;
    return state->getInputsListenerFunc();
}

// Reached from the drawer's finish event, or straight from the warm-up when the route was kept.
void CoreController::DrawDidFinish() {
    onRaceCanStart.Invoke();
    GameStateMachine.SetState(&GS_WAIT_FOR_START);
}

void CoreController::EnterRace() {
    onRaceStarted.Invoke();
    Section* section = CurrentSection();
    RaceDrawer* drawer = CurrentDrawer();
    if (!section || !drawer) {
        Log::Error("CoreController: the race cannot start without a section and a drawn route");
        return;
    }
    section->StartRace(*drawer);
}

// Only the player's car decides the game; computer cars' finishes and crashes change nothing.
void CoreController::OnRunnerWin(SplineRunner* runner) {
    Section* section = CurrentSection();
    // The test for a null runner matters when the section has no player car: two nulls would
    // otherwise match and win the game.
    if (section && runner && runner == section->player.get()) Win();
}

void CoreController::OnRunnerDidCrash(SplineRunner* runner) {
    Section* section = CurrentSection();
    if (section && runner && runner == section->player.get()) GameOver();
}

void CoreController::Win() { GameStateMachine.SetState(&GS_WON); }

// Only a race in progress can be lost, so a crash reported after the win, or a second crash,
// changes nothing. Win has no such test because the section chain also calls it, from outside
// GS_RACING.
void CoreController::GameOver() {
    if (GameStateMachine.CurrentState() == &GS_RACING) GameStateMachine.SetState(&GS_GAME_OVER);
}

void CoreController::EnterWon() {
    Log::Info("VICTORY");
    onGameWon.Invoke();
}

void CoreController::EnterGameOver() {
    Log::Info("GAME OVER");
    onGameOver.Invoke();
}

// ---------------------------------------------------------------- section chain
// Nothing enters this chain: the player's finish goes straight to GS_WON.

void CoreController::EndSection() {
    GameStateMachine.SetState(&GS_SECTION_ENDING);
    onSectionCompleted.Invoke();
}

void CoreController::UpdateSectionEnding() {
    const lapline::CoreDef* core = CoreDef();
    // Without definitions there is no duration to compare with, and the state simply waits.
    if (core && GameStateMachine.GetCurrentStateDuration() > core->sectionEndingDuration) NextSection();
}

void CoreController::NextSection() { GameStateMachine.SetState(&GS_SECTION_TRANSTION); }

// The index grows before the check: in a level of three sections, leaving index 2 gives 3, which
// wins and leaves the last section standing. A lower index destroys the old section and creates
// the next.
void CoreController::EnterSectionTransition() {
    ++currentSectionIndex;
    onSectionChanged.Invoke();
    if (currentSectionIndex >= static_cast<int>(CurrentLevelPrefabs().size())) {
        Win();
        return;
    }
    if (Section* section = CurrentSection()) Scene::Destroy(section->gameObject());
    CreateCurrentSection();
}

void CoreController::UpdateSectionTransition() {
    const lapline::CoreDef* core = CoreDef();
    if (core && GameStateMachine.GetCurrentStateDuration() > core->sectionTransitionDuration)
        GameStateMachine.SetState(&GS_STARTED);
}

// ---------------------------------------------------------------- names and fields

const char* CoreController::StateName(const GameStateType* state) const {
    if (state == &GS_WARMUP) return "GS_WARMUP";
    if (state == &GS_STARTED) return "GS_STARTED";
    if (state == &GS_WAIT_FOR_START) return "GS_WAIT_FOR_START";
    if (state == &GS_RACING) return "GS_RACING";
    if (state == &GS_SECTION_ENDING) return "GS_SECTION_ENDING";
    if (state == &GS_SECTION_TRANSTION) return "GS_SECTION_TRANSTION";
    if (state == &GS_WON) return "GS_WON";
    if (state == &GS_GAME_OVER) return "GS_GAME_OVER";
    return "";
}

// Visits only the four authored references; the seed, the level index and the other values of a
// running game are left out.
void CoreController::Fields(FieldVisitor& v) {
    CoreBehaviour::Fields(v);
    v("def", def);
    v("cam", cam);
    v("scoreController", scoreController);
    v("dynamicCont", dynamicCont);
}

LAPLINE_REGISTER_COMPONENT(CoreController)

}  // namespace lapline
