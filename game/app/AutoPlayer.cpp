#include "game/app/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/GameEventsRecorder.h"
#include "game/core/Section.h"
#include "game/race/CarDriver.h"
#include "game/race/CrashCollide.h"
#include "game/race/InputController.h"
#include "game/race/RaceDrawer.h"
#include "game/race/RaceRunner.h"
#include "game/race/SplineRunner.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UISystem.h"
#include "game/ui/UIRootController.h"
#include "game/ui/UIValueForGaugeMultiply.h"
#include "services/ads/UIFakeVideoAd.h"
#include "toolkit/pooling/PoolsManager.h"

namespace lapline {
namespace {

// Game objects at and below `t`, inactive ones included.
std::int64_t CountObjects(const Transform& t) {
    std::int64_t n = 1;
    for (int i = 0; i < t.childCount(); ++i) n += CountObjects(*t.GetChild(i));
    return n;
}

// Frames the drawer gets, after the last sample, to report the route complete.
constexpr int kDrawGraceFrames = 3;
// Frames the camera must keep still before the finger touches down; past the time the camera is
// taken as it is.
constexpr int kSettledFrames = 3;
constexpr float kSettleTimeout = 5.f;
// Pause on a game over before the next game.
constexpr float kGameOverPause = 2.f;

glm::vec2 Flat(const glm::vec3& p) { return {p.x, p.z}; }

// The shape of a collider as a box in its object's local space: centre and half-sizes.
bool LocalBox(const Collider& collider, glm::vec3& center, glm::vec3& half) {
    Collider::Shape shape;
    if (!collider.Describe(shape)) return false;
    center = shape.center;
    switch (shape.type) {
        case PhysicsShapeType::Box: half = shape.size * 0.5f; return true;
        case PhysicsShapeType::Sphere: half = glm::vec3(shape.radius); return true;
        case PhysicsShapeType::Capsule:
            half = glm::vec3(shape.radius);
            half[std::clamp(shape.direction, 0, 2)] = std::max(shape.radius, shape.height * 0.5f);
            return true;
        case PhysicsShapeType::Mesh:
            if (!shape.mesh) return false;
            center = shape.mesh->bounds().center;
            half = shape.mesh->bounds().extents;
            return true;
    }
    return false;
}

}  // namespace

std::vector<AutoPlayerRoute::Footprint> AutoPlayer::FindObstacles(const GameObject& root) {
    std::vector<AutoPlayerRoute::Footprint> out;
    for (const CrashCollide* crash : root.GetComponentsInChildren<CrashCollide>()) {
        for (const Collider* collider : crash->gameObject()->GetComponentsInChildren<Collider>()) {
            if (collider->isTrigger || !collider->enabled()) continue;
            glm::vec3 center, half;
            if (!LocalBox(*collider, center, half)) continue;
            const Transform* t = collider->transform();
            AutoPlayerRoute::Footprint f;
            f.center = Flat(t->TransformPoint(center));
            glm::vec2 axis = Flat(t->TransformDirection({1.f, 0.f, 0.f}));
            if (glm::length(axis) < 1e-4f) axis = Flat(t->TransformDirection({0.f, 1.f, 0.f}));
            f.axis = glm::length(axis) < 1e-4f ? glm::vec2(1.f, 0.f) : glm::normalize(axis);
            const glm::vec2 side(-f.axis.y, f.axis.x);
            // The rectangle that holds the box's eight corners seen from above.
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 local = center + half * glm::vec3(corner & 1 ? 1.f : -1.f, corner & 2 ? 1.f : -1.f,
                                                                  corner & 4 ? 1.f : -1.f);
                const glm::vec2 d = Flat(t->TransformPoint(local)) - f.center;
                f.halfSize.x = std::max(f.halfSize.x, std::abs(glm::dot(d, f.axis)));
                f.halfSize.y = std::max(f.halfSize.y, std::abs(glm::dot(d, side)));
            }
            out.push_back(f);
        }
    }
    return out;
}

bool AutoPlayer::ParseStyle(const std::string& name, Style& out) {
    for (const Style s : {Style::Careful, Style::Greedy, Style::Careless}) {
        if (name == StyleName(s)) {
            out = s;
            return true;
        }
    }
    return false;
}

const char* AutoPlayer::StyleName(Style s) {
    switch (s) {
        case Style::Careful: return "careful";
        case Style::Greedy: return "greedy";
        case Style::Careless: return "careless";
    }
    return "careful";
}

bool AutoPlayer::Bind() {
    if (app && core) return true;
    if (bindFailed) return false;
    Scene* s = scene();
    app = s ? s->FindObjectOfType<AppController>() : nullptr;
    core = app ? app->coreGame : Ref<CoreController>();
    if (!app || !core) {
        Log::Error("AutoPlayer: the scene has no AppController with a core controller; there is nothing to play");
        bindFailed = true;
        return false;
    }
    if (!input) Log::Error("AutoPlayer: no input system to touch the screen through; the bot cannot play");
    if (UIRootController* root = s->FindObjectOfType<UIRootController>()) uiRoot = root->gameObject();
    else Log::Error("AutoPlayer: the scene has no UI root; the bot has no controls to tap");
    return true;
}

float AutoPlayer::StateTime() const { return Time::time() - stateEnteredAt; }

int AutoPlayer::CrashesOnLevel() {
    const auto it = crashesOnLevel.find(core->CurrentLevelIdx());
    return it == crashesOnLevel.end() ? 0 : std::min(it->second, crashesCounted);
}

void AutoPlayer::Update() {
    if (!Bind()) return;
    if (tapping) {
        // A tap is a press and a release a frame later, where it was pressed.
        Lift();
        tapping = false;
        return;
    }
    const GameStateType* state = core->GameStateMachine.CurrentState();
    if (state != lastState) {
        lastState = state;
        stateEnteredAt = Time::time();
        OnStateChanged(state);
    }
    if (!state || DealWithAd()) return;
    if (state == &core->GS_WARMUP) UpdateWarmup();
    else if (state == &core->GS_STARTED) UpdateDrawing();
    else if (state == &core->GS_WAIT_FOR_START) UpdateWaitForStart();
    else if (state == &core->GS_RACING) UpdateRacing();
    else if (state == &core->GS_WON || state == &core->GS_GAME_OVER) UpdateResult();
    else Lift();
}

void AutoPlayer::OnStateChanged(const GameStateType* state) {
    // Whatever the finger was doing belonged to the state that is over.
    Lift();
    if (state == &core->GS_WARMUP) {
        drewThisGame = false;
        drawsAfterRevive = false;
    }
    if (state == &core->GS_STARTED) {
        drawPhase = DrawPhase::Settle;
        attempts = 0;
        settledFrames = 0;
        // Back from a game over through the revive the bot took: the race goes on with its line,
        // whoever drew the one that crashed.
        if (offerTaken) drawsAfterRevive = !touchesScreen;
        offerTaken = false;
    }
    if (state == &core->GS_RACING) throttle.SetRoute({});
    if (state != &core->GS_RACING) leaving = false;
    if (state == &core->GS_WON || state == &core->GS_GAME_OVER) {
        resultReported = false;
        offerTaken = false;
        gaugeSeenAt = -1.f;
        bestMultiplierSeen = 0;
    }
}

void AutoPlayer::UpdateWarmup() {
    if (StateTime() >= reactionTime) TapControl({"MainMenu/Play"});
}

bool AutoPlayer::TapControl(std::initializer_list<const char*> paths) { return TapControl(uiRoot.get(), paths); }

bool AutoPlayer::DealWithAd() {
    Scene* s = scene();
    if (!s) return false;
    // The placeholders list themselves while they show: a frame without one costs no search.
    for (UIFakeVideoAd* ad : UIFakeVideoAd::Shown()) {
        if (ad->scene() != s || !ad->gameObject()->activeInHierarchy()) continue;
        adSeenAt = Time::unscaledTime();
        Lift();
        TapControl(ad->gameObject(), {"Finish", "Skip"});
        return true;
    }
    return false;
}

bool AutoPlayer::TapControl(const GameObject* base, std::initializer_list<const char*> paths) {
    ui::UIEventSystem* events = ui::UIEventSystem::Current();
    if (!input || !base || !events || Time::unscaledTime() < nextTapAt) return false;
    // Where the controls are drawn now: a screen shown earlier in this frame is laid out already.
    if (ui::UISystem* ui = ui::UISystem::Current()) ui->UpdateLayout();
    for (const char* path : paths) {
        Transform* t = base->transform()->Find(path);
        GameObject* control = t ? t->gameObject() : nullptr;
        if (!control || !control->activeInHierarchy()) continue;
        const auto* selectable = control->GetComponent<ui::Selectable>();
        const auto* rect = control->GetComponent<ui::RectTransform>();
        if (!selectable || !rect || !selectable->IsInteractable()) continue;
        // A screen still fading in is not pressed yet.
        if (ui::CanvasGroup::Effective(control).alpha < 0.99f) continue;
        glm::vec3 corners[4];
        rect->GetWorldCorners(corners);
        const glm::vec2 centre((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
        const glm::vec2 at(std::round(centre.x), std::round(centre.y));
        events->RaycastAll(at, tapHits);
        // Only when nothing else is drawn over it there.
        if (tapHits.empty() || !tapHits.front()->transform()->IsChildOf(control->transform())) continue;
        Press(at);
        tapping = true;
        nextTapAt = Time::unscaledTime() + reactionTime;
        return true;
    }
    return false;
}

bool AutoPlayer::CameraSettled() {
    const Camera* cam = Camera::main();
    if (!cam) return false;
    const glm::mat4 view = cam->projectionMatrix() * cam->worldToCameraMatrix();
    bool same = true;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) same = same && std::abs(view[c][r] - lastView[c][r]) <= 1e-5f * (1.f + std::abs(view[c][r]));
    lastView = view;
    settledFrames = same ? settledFrames + 1 : 0;
    return settledFrames >= kSettledFrames || StateTime() >= kSettleTimeout;
}

bool AutoPlayer::PlanRoute() {
    Section* section = core->CurrentSection();
    RaceDrawer* drawer = core->CurrentDrawer();
    if (!section || !drawer || section->basePath.empty()) {
        Log::Warning("AutoPlayer: the game has no section centre path to draw along");
        return false;
    }
    AutoPlayerRoute::Settings settings;
    settings.pisteWidth = section->pisteWidth;
    settings.edgeMargin = edgeMargin;
    settings.clearance = obstacleClearance + clearancePerCrash * static_cast<float>(CrashesOnLevel());
    // A route the drawer refused passes nearer the checkpoint next time.
    settings.checkpointRadius = checkpointRadius * std::pow(0.5f, static_cast<float>(attempts));
    settings.spacing = drawStep;
    const std::vector<AutoPlayerRoute::Footprint> obstacles =
        core->dynamicCont ? FindObstacles(*core->dynamicCont->gameObject()) : std::vector<AutoPlayerRoute::Footprint>{};
    if (style == Style::Careless) {
        // A hurried finger: a few strokes, no eye for the road's edges or the obstacles.
        settings.spacing = drawStep;
        route = AutoPlayerRoute::PlanRough(section->basePath, drawer->GetStartPositionPathToContinue(),
                                           drawer->checkpointPosition, carelessStrokes, settings);
    } else {
        route = AutoPlayerRoute::Plan(section->basePath, drawer->GetStartPositionPathToContinue(),
                                      drawer->checkpointPosition, obstacles, settings);
    }
    if (!route.valid) {
        Log::Warning("AutoPlayer: the centre path of " + section->name() + " is not a loop; nothing to draw");
        return false;
    }
    if (!route.clear && style != Style::Careless)
        Log::Warning("AutoPlayer: no line on " + section->name() + " keeps clear of every obstacle (closest at " +
                     std::to_string(std::lround(std::clamp(route.minClearance, -1e6f, 1e6f))) + " units)");
    // Onto the drawer's plane, where its ray casts will find the points again.
    const glm::vec3 normal(drawer->m_Plane);
    const float len = glm::length(normal);
    if (len > 0.f) {
        for (auto& p : route.points) p -= normal / len * ((glm::dot(normal, p) + drawer->m_Plane.w) / len);
    }
    warnedOffScreen = false;
    return true;
}

void AutoPlayer::UpdateDrawing() {
    if (!DrawsRoute()) {
        drewThisGame = true;  // the script draws
        return;
    }
    switch (drawPhase) {
        case DrawPhase::Settle:
            if (!CameraSettled() || StateTime() < reactionTime) return;
            if (!PlanRoute()) {
                drawPhase = DrawPhase::GaveUp;
                return;
            }
            Press(ToScreen(route.points[0]));
            nextSample = 1;
            framesAfterLastSample = 0;
            drewThisGame = true;
            drawPhase = DrawPhase::Touching;
            return;
        case DrawPhase::Touching:
            if (nextSample < route.points.size()) {
                Move(ToScreen(route.points[nextSample++]));
                return;
            }
            // Still drawing after the route came back to the start: the drawer did not take it.
            if (++framesAfterLastSample < kDrawGraceFrames) return;
            Lift();
            if (++attempts >= drawAttempts) {
                Log::Warning("AutoPlayer: the drawer took none of " + std::to_string(attempts) + " routes; the bot stops drawing");
                drawPhase = DrawPhase::GaveUp;
                return;
            }
            settledFrames = 0;
            drawPhase = DrawPhase::Settle;
            return;
        case DrawPhase::GaveUp: return;
    }
}

void AutoPlayer::UpdateWaitForStart() {
    if (StateTime() < reactionTime) return;
    // The drawing guide's controls: start a route just drawn; redraw one kept from a lost game.
    TapControl({drewThisGame ? "Hud/Drawing/StartHint" : "Hud/Drawing/RetryHint"});
}

void AutoPlayer::UpdateRacing() {
    Section* section = core->CurrentSection();
    if (!DrawsRoute()) return;
    if (leaving) {
        // The HUD's quit control, then the pop-up's confirmation.
        Lift();
        TapControl({"CoreGame/QuitConfirm/Panel/Confirm", "CoreGame/Quit"});
        return;
    }
    SplineRunner* runner = section ? section->player.get() : nullptr;
    CarDriver* driver = runner ? runner->driver.get() : nullptr;
    if (!driver) {
        Lift();
        return;
    }
    if (!throttle.HasRoute()) {
        throttle.SetRoute(runner->waypoints);
        float length = 0.f;
        for (std::size_t i = 1; i < runner->waypoints.size(); ++i)
            length += glm::distance(runner->waypoints[i - 1], runner->waypoints[i]);
        const float speed = std::max(1.f, driver->def.speed.y);
        raceTimeout = std::max(60.f, raceTimeoutFactor * length * static_cast<float>(section->turnsToDo) / speed);
    }
    throttle.safety = throttleSafety * std::pow(0.85f, static_cast<float>(CrashesOnLevel()));
    // Greedy holds the finger down all race long; the others lift before the bends that ask for it.
    AutoPlayerThrottle::Grip grip;
    grip.steerMaxForce = driver->steerMaxForce;
    grip.mass = driver->mass;
    grip.massOnBoost = driver->massOnBoost;
    grip.stepsPerSecond = Time::fixedDeltaTime() > 0.f ? 1.f / Time::fixedDeltaTime() : 50.f;
    const bool boost = driver->isRunning && (style == Style::Greedy ||
                                             throttle.ShouldBoost(runner->transform()->position(), driver->def, grip));
    const bool invert = core->def && core->def->player.invertControl;
    const bool down = boost != invert;
    if (down && !fingerDown) Press(BoostPoint());
    else if (!down) Lift();

    if (StateTime() > raceTimeout) {
        Log::Warning("AutoPlayer: the race on " + section->name() + " has not ended after " +
                     std::to_string(static_cast<int>(raceTimeout)) + " s; leaving it");
        Lift();
        leaving = true;
    }
}

void AutoPlayer::UpdateResult() {
    Lift();
    const bool won = lastState == &core->GS_WON;
    if (resultReported) {
        // A player who watches videos takes the offer first: the gauge, or the revive.
        if (watchesVideos && !offerTaken) {
            if (won && TakeMultiplyGauge()) return;
            if (!won && TapControl({"GameOver/Panel/RespawnCont/ReviveButton"})) {
                offerTaken = true;
                offerTakenAt = Time::unscaledTime();
                Log::Info("AutoPlayer: takes the revive");
                if (GameEventsRecorder* recorder = scene()->FindObjectOfType<GameEventsRecorder>())
                    recorder->Record("autoplayOffer", Json{{"offer", "revive"}});
                return;
            }
        }
        if (WaitingOnOffer()) return;
        // The screens' ways out, as soon as they show: collect the coins (or continue without),
        // or decline the revive (a player who watches videos lets it run out) and retry.
        if (won) TapControl({"Victory/Panel/ContinueCoins/CollectButton", "Victory/Panel/ContinueNoCoins/ContinueButton"});
        else if (watchesVideos) TapControl({"GameOver/Panel/RetryCont/RetryButton"});
        else TapControl({"GameOver/Panel/RespawnCont/NoThanksButton", "GameOver/Panel/RetryCont/RetryButton"});
        return;
    }
    if (won) {
        // The victory screen stays while the computer cars finish (or until the timeout).
        bool running = false;
        if (const Section* section = core->CurrentSection()) {
            for (const auto& runner : section->drivers)
                running = running || (runner && runner->driver && runner->driver->isRunning);
        }
        if (running && StateTime() < resultTimeout) return;
    } else if (StateTime() < kGameOverPause) {
        return;
    }
    ReportResult(won);
    resultReported = true;
    drewThisGame = false;
    throttle.SetRoute({});
}

bool AutoPlayer::TakeMultiplyGauge() {
    Transform* t = uiRoot ? uiRoot->transform()->Find("Victory/Panel/Gauge") : nullptr;
    const UIValueForGaugeMultiply* gauge = t ? t->gameObject()->GetComponent<UIValueForGaugeMultiply>() : nullptr;
    // No gauge on this victory (no video, or the cohort without it): the usual ways out.
    if (!gauge || !gauge->gameObject()->activeInHierarchy()) return false;
    const float now = Time::unscaledTime();
    if (gaugeSeenAt < 0.f) {
        gaugeSeenAt = now;
        bestMultiplierSeen = gauge->CurrentMultiplier();
    }
    const std::int64_t multiplier = gauge->CurrentMultiplier();
    bestMultiplierSeen = std::max(bestMultiplierSeen, multiplier);
    // The needle is watched for a swing or so; then the tap comes when it is on the best mark seen.
    // A gauge that cannot be pressed for long is left for the other controls.
    if (now - gaugeSeenAt < gaugeWatchTime) return true;
    if (now - gaugeSeenAt > gaugeWatchTime + 10.f) return false;
    if (multiplier < bestMultiplierSeen || !TapControl({"Victory/Panel/Gauge"})) return true;
    offerTaken = true;
    offerTakenAt = now;
    Log::Info("AutoPlayer: stops the multiply gauge at x" + std::to_string(multiplier));
    if (GameEventsRecorder* recorder = scene()->FindObjectOfType<GameEventsRecorder>())
        recorder->Record("autoplayOffer", Json{{"offer", "multiply"}, {"multiplier", multiplier}});
    return true;
}

bool AutoPlayer::WaitingOnOffer() const {
    if (!offerTaken) return false;
    // The video comes a moment after the tap and the screen leaves a moment after it closes; one
    // that never came, or paid nothing, is given up on after a while.
    return Time::unscaledTime() - std::max(offerTakenAt, adSeenAt) < offerPatience;
}

void AutoPlayer::ReportResult(bool won) {
    const std::int64_t level = core->CurrentLevelIdx();
    if (won) ++gamesWon;
    else {
        ++gamesLost;
        ++crashesOnLevel[level];
    }
    int place = -1;
    Json places = Json::array();
    std::string others;
    if (const Section* section = core->CurrentSection()) {
        for (const auto& runner : section->drivers) {
            const int p = runner && runner->racer ? runner->racer->place : -1;
            places.push_back(p);
            if (runner == section->player) {
                place = p;
                continue;
            }
            others += (others.empty() ? "" : ", ") + (p > 0 ? std::to_string(p) : std::string("-"));
        }
    }
    // What a long session must not pile up: the scene's objects and the pooled copies made.
    std::int64_t objects = 0;
    if (scene())
        for (const auto& root : scene()->roots()) objects += CountObjects(*root->transform());
    std::int64_t pooled = 0;
    if (PoolsManager* pools = PoolsManager::Instance())
        for (const auto& [id, pool] : pools->pools) pooled += pool.totalObjectsCount;
    const std::string outcome = won ? "won, place " + std::to_string(place) : "lost";
    Log::Info("AutoPlayer: level " + std::to_string(level) + " " + outcome + "; computer cars' places: " +
              (others.empty() ? "none" : others) + "; " + std::to_string(objects) + " objects, " +
              std::to_string(pooled) + " pooled copies");
    if (GameEventsRecorder* recorder = scene() ? scene()->FindObjectOfType<GameEventsRecorder>() : nullptr) {
        recorder->Record("autoplayResult", Json{{"won", won},
                                                {"place", place},
                                                {"places", places},
                                                {"style", StyleName(style)},
                                                {"objects", objects},
                                                {"pooled", pooled}});
    }
}

glm::vec2 AutoPlayer::ToScreen(const glm::vec3& world) {
    const Camera* cam = Camera::main();
    if (!cam) return glm::vec2(0.f);
    const glm::vec3 p = cam->WorldToScreenPoint(world);
    const glm::vec2 size(static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight()));
    // A finger lands on whole pixels of the screen.
    glm::vec2 screen(std::round(p.x), std::round(p.y));
    if (p.z <= 0.f || screen.x < 0.f || screen.y < 0.f || screen.x > size.x - 1.f || screen.y > size.y - 1.f) {
        if (!warnedOffScreen)
            Log::Warning("AutoPlayer: the route leaves the screen; the camera does not show the whole loop");
        warnedOffScreen = true;
        screen = glm::clamp(screen, glm::vec2(0.f), size - 1.f);
    }
    return screen;
}

glm::vec2 AutoPlayer::BoostPoint() const {
    const Camera* cam = Camera::main();
    const glm::vec2 size = cam ? glm::vec2(cam->pixelWidth(), cam->pixelHeight()) : glm::vec2(540.f, 960.f);
    // Low in the middle of the screen, where a thumb rests; elsewhere when a control is there.
    for (const float y : {0.3f, 0.5f, 0.15f, 0.7f}) {
        for (const float x : {0.5f, 0.25f, 0.75f}) {
            const glm::vec2 p(std::round(size.x * x), std::round(size.y * y));
            if (!InputController::IsInputBlocked(p)) return p;
        }
    }
    return glm::vec2(std::round(size.x * 0.5f), std::round(size.y * 0.3f));
}

void AutoPlayer::Press(const glm::vec2& screen) {
    if (!input) return;
    if (fingerDown) Lift();
    WindowEvent e;
    e.type = WindowEvent::Type::MouseDown;
    e.button = 0;
    e.position = screen;
    input->Push(e);
    fingerDown = true;
    fingerAt = screen;
}

void AutoPlayer::Move(const glm::vec2& screen) {
    if (!input || !fingerDown) return;
    WindowEvent e;
    e.type = WindowEvent::Type::MouseMotion;
    e.position = screen;
    input->Push(e);
    fingerAt = screen;
}

void AutoPlayer::Lift() {
    if (!input || !fingerDown) return;
    WindowEvent e;
    e.type = WindowEvent::Type::MouseUp;
    e.button = 0;
    e.position = fingerAt;
    input->Push(e);
    fingerDown = false;
}

void AutoPlayer::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("reactionTime", reactionTime);
    v("drawStep", drawStep);
    v("edgeMargin", edgeMargin);
    v("obstacleClearance", obstacleClearance);
    v("clearancePerCrash", clearancePerCrash);
    v("crashesCounted", crashesCounted);
    v("checkpointRadius", checkpointRadius);
    v("throttleSafety", throttleSafety);
    v("resultTimeout", resultTimeout);
    v("raceTimeoutFactor", raceTimeoutFactor);
    v("drawAttempts", drawAttempts);
    v("carelessStrokes", carelessStrokes);
    v("gaugeWatchTime", gaugeWatchTime);
    v("offerPatience", offerPatience);
}

LAPLINE_REGISTER_COMPONENT(AutoPlayer)

}  // namespace lapline
