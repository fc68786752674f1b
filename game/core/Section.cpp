#include "game/core/Section.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/AuthoredEvent.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/QuaternionMath.h"
#include "engine/physics/Collider.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/race/AutoBoost.h"
#include "game/race/CarDriver.h"
#include "game/race/RaceDrawer.h"
#include "game/race/RaceRunner.h"
#include "game/race/SplineRunner.h"
#include "game/track/PathGenerator.h"
#include "game/track/Trajectory.h"
#include "game/track/TrajectoryMeshGenerator.h"
#include "toolkit/fx/FX.h"
#include "toolkit/random/RandomExtensions.h"
#include "toolkit/random/SeededRandom.h"
#include "toolkit/vibration/VibrationManager.h"

namespace lapline {

void Section::Setup(const CoreDef& def, SeededRandom& generator) {
    nbRunnerFinished = 0;
    random = &generator;
    isRaceStarted = false;
    drivers.clear();
    player = nullptr;
    basePath.clear();

    if (path && meshGenerator) {
        path->RegenerateControlPoints();
        meshGenerator->Regenerate();
    } else {
        Log::Error("Section " + name() + " has no path or meshGenerator: its road is not built");
    }

    if (!positionsContainer) {
        Log::Error("Section " + name() + " has no positionsContainer: no car can be placed");
    } else if (!def.skins) {
        Log::Error("Section " + name() + ": the definitions have no skins, no car can be placed");
    } else {
        PlaceCars(def, generator);
    }

    if (path && pathGenerator) {
        pathGenerator->Generate(*path, glm::vec2(0.f), false, true);
        basePath = pathGenerator->waypoints_smoothed();
    } else {
        Log::Error("Section " + name() + " has no path or pathGenerator: it has no centre path");
    }
}

void Section::PlaceCars(const CoreDef& def, SeededRandom& generator) {
    const int slots = positionsContainer->childCount();
    const int playerSlot = slots / 2;
    // Computer cars use every AI template once before any repeats.
    std::vector<Ref<SplineRunner>> aiLeft;
    for (int i = 0; i < slots; ++i) {
        Ref<SplineRunner> tmpl;
        if (i == playerSlot) {
            tmpl = def.skins->playerPrefab;
        } else {
            if (aiLeft.empty()) aiLeft = def.skins->aiPrefabs;
            const int index = RandomExtensions::ListIndex(generator, aiLeft);
            if (index < 0 || index >= static_cast<int>(aiLeft.size())) {
                Log::Error("Section " + name() + ": no computer car template for slot " + std::to_string(i));
                continue;
            }
            tmpl = aiLeft[index];
            aiLeft.erase(aiLeft.begin() + index);
        }
        if (!tmpl) {
            Log::Error("Section " + name() + ": missing car template for slot " + std::to_string(i));
            continue;
        }
        Transform* slot = positionsContainer->GetChild(i);
        GameObject* copy = Instantiator::Clone(*tmpl->gameObject(), slot->position(), slot->rotation(),
                                               transform()->parent());
        SplineRunner* runner = copy ? copy->GetComponent<SplineRunner>() : nullptr;
        if (!runner) continue;
        if (runner->driver) runner->driver->def = def.player.racerDef;
        runner->Setup(*this);
        if (runner->playerIndicator) runner->playerIndicator->gameObject()->SetActive(i == playerSlot);
        if (i == playerSlot) {
            player = runner;
            if (auto* autoBoost = runner->GetComponent<AutoBoost>()) autoBoost->SetEnabled(false);
            if (followExactDriverPosition) {
                followExactDriverPosition->SetParent(runner->transform(), false);
                followExactDriverPosition->SetLocalPositionAndRotation(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
            }
        }
        drivers.push_back(runner);
    }
}

void Section::StartRace(const RaceDrawer& drawer) {
    isRaceStarted = true;
    if (player) {
        if (!drawer.smoothed_path) Log::Error("Section " + name() + ": the race starts without a drawn route");
        player->SetPath(drawer.smoothed_path ? *drawer.smoothed_path : std::vector<glm::vec3>{});
    }
    for (auto& runner : drivers) {
        if (!runner) continue;
        if (runner->driver) runner->driver->isRunning = true;
        runner->StartRace();
        if (runner->racer) runner->racer->StartRun();
    }
    SetCameraBool("IsRaceOnGoing");
}

glm::vec3 Section::GetStartPosition() const {
    if (!finishLine) {
        Log::Error("Section " + name() + " has no finishLine");
        return transform()->position();
    }
    return finishLine->transform()->position();
}

glm::vec3 Section::GetCheckpointPosition() const {
    if (checkpointPosition) return checkpointPosition->position();
    if (!basePath.empty()) return basePath[basePath.size() / 2];
    if (path && !path->points.empty())
        return path->transform()->TransformPoint(path->points[path->points.size() / 2].point);
    Log::Warning("Section " + name() + " has neither a checkpoint marker nor a track; its start is used");
    return GetStartPosition();
}

void Section::DidEnterStart(Collider* collider) {
    if (!isRaceStarted || !collider) return;
    SplineRunner* runner = collider->GetComponentInParent<SplineRunner>();
    if (!runner) return;
    RaceRunner* racer = runner->racer.get();
    if (!racer) {
        Log::Error("Section " + name() + ": car " + runner->name() + " has no race record");
        return;
    }
    if (!racer->DidEndTurn()) return;

    if (runner == player.get() && fxEndTurn) {
        if (FX* fx = fxEndTurn->PlayInstance(transform(), nullptr)) {
            fx->transform()->SetPosition(GetStartPosition());
            if (finishLine) fx->transform()->SetRotation(QuaternionMath::LookRotation(-finishLine->transform()->forward()));
        }
    }
    if (turnsToDo >= racer->currentTurn || racer->hasFinished) {
        VibrationManager::Vibrate(VibrationType::MEDIUM);
    } else {
        ++nbRunnerFinished;
        racer->place = nbRunnerFinished;
        racer->hasFinished = true;
        DidWin(runner);
    }
    onRunnerEndTurn.Invoke(runner);
}

void Section::DidWin(SplineRunner* runner) {
    if (runner == player.get()) SetCameraBool("IsWin");
    if (runner->driver) runner->driver->Stop();
    onRunnerWin.Invoke(runner);
}

void Section::DidCrash(SplineRunner* runner) {
    onRunnerDidCrash.Invoke(runner);
    if (runner && runner == player.get()) SetCameraBool("IsGameOver");
}

void Section::SetCameraBool(const char* parameter) {
    if (cameraAnim) cameraAnim->SetBool(parameter, true);
}

void Section::TestSection(Section* section) {
    if (!section) return;
    Scene* scene = section->scene() && section->scene()->live() ? section->scene() : Scene::Current();
    AppController* app = scene ? scene->FindObjectOfType<AppController>() : nullptr;
    if (!app) return;
    CoreController* core = app->coreGame.get();
    if (!core) {
        Log::Error("Section " + section->name() + " cannot be tested: the AppController has no core controller");
        return;
    }
    if (core->dynamicCont && section->transform()->IsChildOf(core->dynamicCont.get())) {
        Log::Error("Section " + section->name() +
                   " is the copy made for the current game and is released by the restart: test its template");
        return;
    }
    core->debugForcedLevel = std::vector<Ref<Section>>{Ref<Section>(section)};
    app->needRestart = true;
}

void Section::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("difficulty", difficulty);
    v.Ranged("pisteWidth", pisteWidth, 1.f, 1000.f);
    v("path", path);
    v("pathGenerator", pathGenerator);
    v("meshGenerator", meshGenerator);
    v.Ranged("offsetPathMinMax", offsetPathMinMax, glm::vec2(-1000.f), glm::vec2(1000.f));
    v("checkpointPosition", checkpointPosition);
    v("positionsContainer", positionsContainer);
    v("followExactDriverPosition", followExactDriverPosition);
    v.Ranged("curveWidthWhileDrawing", curveWidthWhileDrawing, 0.f, 1000.f);
    v.Ranged("curveWidthWhileRacing", curveWidthWhileRacing, 0.f, 1000.f);
    v.Ranged("turnsToDo", turnsToDo, 1, 1000);
    v("fxEndTurn", fxEndTurn);
    v("cameraAnim", cameraAnim);
    v("finishLine", finishLine);
    // The finish line's trigger relay calls these with the collider as the event's argument.
    v.Method("DidEnterStart", [this] { DidEnterStart(AuthoredEventArg<Collider*>::Current()); });
    v.Method("DidExitStart", [this] { DidExitStart(AuthoredEventArg<Collider*>::Current()); });
    v.Method("Test", [this] { Test(); });
}

LAPLINE_REGISTER_COMPONENT(Section)

}  // namespace lapline
