#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/CoreCurrenciesController.h"
#include "game/core/FiniteStateMachine.h"
#include "game/core/GameStateType.h"
#include "toolkit/random/SeededRandom.h"

namespace lapline {

class CamController;
class CoreDef;
class IInputsListener;
class Player;
class RaceDrawer;
class ScoreController;
class Section;
class SplineRunner;
class Transform;

// Runs one game, that is one level: warm-up (clear the previous game, generate the level, create
// the section, the player's touch listener and the route drawer, point the camera), drawing,
// waiting for the start, racing, then victory or game over and one revive. Every step is told to
// the rest of the game through parameterless events. Everything a game creates lives under
// dynamicCont and is released at the next warm-up.
class CoreController : public CoreBehaviour {
    LAPLINE_COMPONENT(CoreController, CoreBehaviour)
public:
    CoreController();

    // Authored. `def` must be the record the CoreDefProvider above hands out.
    std::shared_ptr<lapline::CoreDef> def;
    Ref<CamController> cam;
    Ref<ScoreController> scoreController;
    Ref<Transform> dynamicCont;

    Event<> onWarmup;            // end of the warm-up: section, player, drawer and camera ready
    Event<> onGameStarted;       // in Go, before GS_STARTED
    Event<> onRaceStarted;       // entering GS_RACING, before the section starts its race
    Event<> onRaceCanStart;      // the drawing is complete, before GS_WAIT_FOR_START
    Event<> onGameWon;           // entering GS_WON
    Event<> onGameOver;          // entering GS_GAME_OVER
    Event<> onRevive;            // in Revive, after entering GS_STARTED
    Event<> onSectionCompleted;  // after entering GS_SECTION_ENDING
    Event<> onSectionChanged;    // entering GS_SECTION_TRANSTION, after the index has grown

    // When set, the next level generation plays these as the level's middle sections (debug).
    std::optional<std::vector<Ref<Section>>> debugForcedLevel;
    std::unique_ptr<CoreCurrenciesController> currenciesController;

    FiniteStateMachine<GameStateType> GameStateMachine;
    GameStateType GS_WARMUP;
    GameStateType GS_STARTED;
    GameStateType GS_WAIT_FOR_START;
    GameStateType GS_RACING;
    GameStateType GS_SECTION_ENDING;
    GameStateType GS_SECTION_TRANSTION;
    GameStateType GS_WON;
    GameStateType GS_GAME_OVER;

    void Warmup(std::int64_t levelIdx);
    void Go();
    void GenerateLevel();
    void StartRace();
    void StartRedraw();
    // Pays the score as coins from the player's car (a score beyond the int range pays its limit).
    void WinCurrencies();
    void WinCurrenciesRaw(int rawValue);
    bool CanRevive() const { return !reviveDone; }
    // Another try at the section: the drawer is emptied and the game goes back to drawing.
    void Revive();
    // The listener named by the current state; null when it names none.
    IInputsListener* GetCurrentInputsListener() const;

    Section* CurrentSection() const;
    int CurrentSectionIndex() const { return currentSectionIndex; }
    const std::vector<Ref<Section>>& CurrentLevelPrefabs() const;
    std::int64_t CurrentLevelIdx() const { return currentLevelIdx; }
    Player* CurrentPlayer() const;
    RaceDrawer* CurrentDrawer() const;
    bool ReviveDone() const { return reviveDone; }
    // Seed of the current game's generator.
    int CurrentSeed() const { return currentSeed; }
    // "GS_WARMUP"... for one of the eight states; empty for anything else.
    const char* StateName(const GameStateType* state) const;

    void Awake() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    void EnterWarmup();
    void Cleanup();
    bool CreateCurrentSection();
    Section* CreateSection(const Section& tmpl);
    void CreatePlayer();
    void CreateDrawer();
    void DrawDidFinish();
    void EnterRace();
    void RaceUpdate() {}
    void OnRunnerWin(SplineRunner* runner);
    void OnRunnerDidCrash(SplineRunner* runner);
    void Win();
    void GameOver();
    void EnterWon();
    void EnterGameOver();
    void EndSection();
    void UpdateSectionEnding();
    void NextSection();
    void EnterSectionTransition();
    void UpdateSectionTransition();
    Transform* PlayerCarTransform() const;
    int DrawSeed();

    Ref<Section> currentSection;
    int currentSectionIndex = 0;
    std::int64_t currentLevelIdx = 0;
    Ref<Player> currentPlayer;
    Ref<RaceDrawer> currentDrawer;
    std::optional<std::vector<Ref<Section>>> currentLevelPrefabs;
    std::optional<std::vector<Ref<Section>>> previousSectionsToRemove;
    SeededRandom random;
    int currentSeed = 0;
    bool keepDraw = false;
    bool reviveDone = false;
};

}  // namespace lapline
