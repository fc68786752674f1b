#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/app/AutoPlayerRoute.h"
#include "game/app/AutoPlayerThrottle.h"

namespace lapline {

class AppController;
class CoreController;
class GameStateType;
class InputSystem;
class Section;

// The built-in player (lapline --autoplay): plays the game as a person would, through the screen.
// It taps the screens' controls where they are drawn — the main menu's play control, the drawing
// guide's start and redraw controls, the result screens' ways out — once they show and can be
// pressed; draws a racing line with one finger — mouse events pushed into the input system,
// projected to the screen through the game camera once it has settled on the loop — holds the
// finger down to boost on straights and lifts it before tight bends. After a game over it declines
// the revive and retries; a level lost keeps its route, which the bot redraws with the redraw
// control, giving obstacles more room. The executable adds it to the scene only when --autoplay
// is given.
//
// A player who watches videos (watchesVideos, the developer's build --dev) takes the offers the
// screens show: after a crash it taps the revive, sits through the video to its close button,
// then draws the section again itself (also when a script drew the crashed route) and races on;
// on a win it watches the multiply gauge's needle swing for a while, taps it when the needle is
// on the highest multiplier it has seen, and watches the video. Where no offer shows (no video
// available, the A/B cohort without it, the revive used up) it takes the usual ways out.
//
// It plays in one of three styles (--autoplay=STYLE), the players a level is balanced for:
// careful draws the clean line and lifts before tight bends; greedy draws the same line and holds
// the boost all race long; careless draws a rough route in a hurry — a few straight strokes
// from the start through the checkpoint and back, across the infield and over the corners,
// blind to obstacles — and lifts as careful does.
class AutoPlayer : public Behaviour {
    LAPLINE_COMPONENT(AutoPlayer, Behaviour)
public:
    enum class Style { Careful, Greedy, Careless };
    // "careful", "greedy", "careless"; false for any other name.
    static bool ParseStyle(const std::string& name, Style& out);
    static const char* StyleName(Style style);
    Style style = Style::Careful;
    int carelessStrokes = 4;  // straight strokes of a careless route round the loop

    // Tuning; the defaults suit the default racing definitions.
    float reactionTime = 0.5f;        // seconds before pressing a control
    float drawStep = 10.f;            // world units the finger moves from one frame to the next
    float edgeMargin = 20.f;          // kept from each edge of the piste
    float obstacleClearance = 18.f;   // kept from every obstacle's footprint
    float clearancePerCrash = 6.f;    // more room around obstacles after each crash on a level...
    int crashesCounted = 3;           // ...up to this many crashes
    float checkpointRadius = 30.f;    // the line passes this near the checkpoint
    float throttleSafety = 0.9f;      // share of the car's turn rate a bend may ask for
    float resultTimeout = 40.f;       // longest wait on a victory for the computer cars to finish
    // A race still running after this many times what its laps take at the unboosted speed is left.
    float raceTimeoutFactor = 3.f;
    int drawAttempts = 3;             // routes tried before the bot gives up on a drawing

    // Where the finger's events go (the executable's input system). Nothing is pressed without one.
    void SetInput(InputSystem* system) { input = system; }
    // False when a script (--input) is the finger: the bot then only taps the game's controls
    // (play, start, redraw, the result screens' ways out) and leaves drawing and boosting to it.
    bool touchesScreen = true;
    // Takes the rewarded videos the screens offer (the revive, the multiply gauge).
    bool watchesVideos = false;
    float gaugeWatchTime = 2.f;   // seconds the gauge's needle is watched before the tap
    float offerPatience = 3.f;    // real seconds, after a video closes, before the bot gives up on it

    // Games played so far.
    int gamesWon = 0;
    int gamesLost = 0;
    // The route of the last drawing (world points from the start back to it).
    const AutoPlayerRoute::Result& LastRoute() const { return route; }

    void Update() override;
    void Fields(FieldVisitor& v) override;

    // The footprints on the ground of the obstacles (solid colliders of objects that crash cars)
    // among `root` and its descendants.
    static std::vector<AutoPlayerRoute::Footprint> FindObstacles(const GameObject& root);

private:
    enum class DrawPhase { Settle, Touching, GaveUp };

    bool Bind();
    void OnStateChanged(const GameStateType* state);
    void UpdateWarmup();
    void UpdateDrawing();
    void UpdateWaitForStart();
    void UpdateRacing();
    void UpdateResult();
    bool PlanRoute();
    bool CameraSettled();
    // Taps the first control of `paths` (below the UI root) that a person could press now: shown,
    // opaque, interactable and not covered where its centre is drawn. True when one was tapped.
    bool TapControl(std::initializer_list<const char*> paths);
    // The same below `base`.
    bool TapControl(const GameObject* base, std::initializer_list<const char*> paths);
    // A video ad on the screen (the development placeholder): its finish control, or its skip
    // control; true while one is up, whatever else the game shows.
    bool DealWithAd();
    // The multiply gauge on the victory screen: true while the bot watches it or waits to tap it.
    bool TakeMultiplyGauge();
    // An offer was taken and its video has not yet paid off (or given up on).
    bool WaitingOnOffer() const;
    // The bot draws and boosts: no script is the finger, or it took the revive after one drew.
    bool DrawsRoute() const { return touchesScreen || drawsAfterRevive; }
    void Press(const glm::vec2& screen);
    void Move(const glm::vec2& screen);
    void Lift();
    glm::vec2 ToScreen(const glm::vec3& world);
    glm::vec2 BoostPoint() const;
    void ReportResult(bool won);
    float StateTime() const;
    int CrashesOnLevel();

    InputSystem* input = nullptr;
    Ref<AppController> app;
    Ref<CoreController> core;
    Ref<GameObject> uiRoot;
    bool bindFailed = false;
    std::vector<GameObject*> tapHits;  // what lies under a control about to be tapped
    bool tapping = false;      // a tap's finger is down; it lifts at the next frame
    float nextTapAt = 0.f;     // real time before which no control is tapped
    bool leaving = false;      // the race is being left through the HUD's quit control

    const GameStateType* lastState = nullptr;
    float stateEnteredAt = 0.f;
    bool fingerDown = false;
    glm::vec2 fingerAt{0.f};

    // Drawing.
    DrawPhase drawPhase = DrawPhase::Settle;
    AutoPlayerRoute::Result route;
    std::size_t nextSample = 0;
    int attempts = 0;
    int settledFrames = 0;
    glm::mat4 lastView{0.f};
    int framesAfterLastSample = 0;
    bool drewThisGame = false;
    bool warnedOffScreen = false;

    // Racing and results.
    AutoPlayerThrottle throttle;
    float raceTimeout = 0.f;  // seconds, for the race being run
    bool resultReported = false;
    // Offers.
    bool offerTaken = false;      // the revive or the gauge was tapped on the result screen shown
    float offerTakenAt = 0.f;     // real time of that tap
    float adSeenAt = -1.f;        // real time an ad was last on the screen
    float gaugeSeenAt = -1.f;     // real time the gauge was first seen on this victory; < 0: not yet
    std::int64_t bestMultiplierSeen = 0;
    bool drawsAfterRevive = false;  // took the revive of a game whose route a script drew
    std::map<std::int64_t, int> crashesOnLevel;
};

}  // namespace lapline
