#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/ScoreController.h"
#include "game/core/Section.h"
#include "game/race/CamController.h"
#include "game/race/CarDriver.h"
#include "game/race/Player.h"
#include "game/race/RaceDrawer.h"
#include "game/race/RaceRunner.h"
#include "game/race/SplineRunner.h"

namespace lapline::test {

// Section and car templates (in a scene that runs no lifecycle, as prefab templates do) and
// definitions built in code, for the generator and the core controller.
class CoreTemplates {
public:
    CoreTemplates() {
        def = std::make_shared<CoreDef>();
        progression = std::make_shared<ProgressionDef>();
        def->SetProgression(progression);
        def->skins = std::make_shared<SkinsDef>();
        def->currencies.currencyMultiplier = 3;
    }

    // A section template with `slots` starting slots across its finish line.
    Section* MakeSection(const std::string& name, int difficulty, int slots = 3) {
        GameObject* go = GameObject::Create(name, &templates);
        auto* s = go->AddComponent<Section>();
        s->difficulty = difficulty;
        GameObject* line = GameObject::Create("FinishLine", go->transform());
        line->transform()->SetLocalPosition({180.f, 0.f, 0.f});
        GameObject* check = GameObject::Create("Checkpoint", go->transform());
        check->transform()->SetLocalPosition({-180.f, 0.f, 0.f});
        GameObject* container = GameObject::Create("Slots", go->transform());
        container->transform()->SetLocalPosition({180.f, 0.f, 0.f});
        for (int i = 0; i < slots; ++i) {
            GameObject* slot = GameObject::Create("Slot" + std::to_string(i), container->transform());
            slot->transform()->SetLocalPosition({15.f * static_cast<float>(i), 0.f, 0.f});
        }
        s->finishLine = line;
        s->checkpointPosition = check->transform();
        s->positionsContainer = container->transform();
        return s;
    }

    SplineRunner* MakeCar(const std::string& name) {
        GameObject* go = GameObject::Create(name, &templates);
        auto* runner = go->AddComponent<SplineRunner>();
        runner->driver = go->AddComponent<CarDriver>();
        runner->racer = go->AddComponent<RaceRunner>();
        return runner;
    }

    // Player, drawer and cars: the player's car and `aiCount` computer car templates.
    void MakeRacers(int aiCount = 2) {
        def->player.prefab = GameObject::Create("Player", &templates)->AddComponent<Player>();
        def->drawer.prefab = GameObject::Create("RaceDrawer", &templates)->AddComponent<RaceDrawer>();
        def->skins->playerPrefab = MakeCar("PlayerCar");
        def->skins->aiPrefabs.clear();
        for (int i = 0; i < aiCount; ++i) def->skins->aiPrefabs.push_back(MakeCar("AiCar" + std::to_string(i)));
    }

    LevelDef& AddLevel(int levelCount, int sectionCount, std::vector<DifficultyPoolElem> pool) {
        LevelDef level;
        level.levelCount = levelCount;
        level.sectionCount = sectionCount;
        level.randomDiffPool = std::move(pool);
        progression->levels.push_back(level);
        return progression->levels.back();
    }

    Scene templates{"templates", false};
    std::shared_ptr<CoreDef> def;
    std::shared_ptr<ProgressionDef> progression;
};

// A live game scene: a provider of the definitions above the core controller, its score
// controller, a camera rig and the dynamic container, with the core controller seeded by `seed`.
class CoreWorld : public CoreTemplates {
public:
    explicit CoreWorld(std::uint64_t seed = 7) {
        Time::Reset();
        previousOptions = LaunchOptions::Current();
        LaunchOptions options = previousOptions;
        options.seed = seed;
        LaunchOptions::SetCurrent(options);
    }
    ~CoreWorld() {
        scene.Clear();
        LaunchOptions::SetCurrent(previousOptions);
    }

    // Call once the definitions are complete; the core controller wakes up here.
    void Build() {
        game = GameObject::Create("Game", &scene);
        game->AddComponent<CoreDefProvider>()->coreDef = def;
        cam = GameObject::Create("CameraRig", game->transform())->AddComponent<CamController>();
        GameObject* coreObject = GameObject::Create("Core", game->transform());
        coreObject->SetActive(false);
        dynamic = GameObject::Create("Dynamic", coreObject->transform())->transform();
        score = coreObject->AddComponent<ScoreController>();
        core = coreObject->AddComponent<CoreController>();
        core->def = def;
        core->cam = cam;
        core->scoreController = score;
        core->dynamicCont = dynamic;
        coreObject->SetActive(true);
    }

    // A closed route for the drawer, as the end of a drawing leaves it.
    static void CompleteRoute(RaceDrawer& drawer) {
        std::vector<glm::vec3> loop{{180, 0, 0}, {0, 0, 300}, {-180, 0, 0}, {0, 0, -300}, {180, 0, 0}};
        drawer.path = loop;
        drawer.smoothed_path = loop;
        drawer.OnDrawDone.Invoke();
    }

    void Frame() { engine.Frame(1.f / 60.f); }

    Scene scene;
    Engine engine{scene};
    GameObject* game = nullptr;
    CamController* cam = nullptr;
    ScoreController* score = nullptr;
    CoreController* core = nullptr;
    Transform* dynamic = nullptr;

private:
    LaunchOptions previousOptions;
};

}  // namespace lapline::test
