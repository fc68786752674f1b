// Section files through track generation, the content check and the built-in player's route
// planner: any JSON document is refused by the loader, or builds a section whose set-up, check
// and route finish in time bounded by its size, whatever its geometry.
#include "FuzzCommon.h"
#include "apps/lapline-tools/SectionCheck.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonFields.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/app/AutoPlayerRoute.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/Section.h"
#include "toolkit/random/SeededRandom.h"

using namespace lapline;

namespace {
std::shared_ptr<CoreDef> def;

// The section set up as a level does it, and the line the built-in player would draw on it.
void PlanRoute(const GameObject& tmpl) {
    Scene scene("fuzz-route");
    Scene* previous = Scene::Current();
    Scene::SetCurrent(&scene);
    {
        PhysicsSystem physics;
        GameObject* root = GameObject::Create("Game", &scene);
        root->AddComponent<CoreDefProvider>()->coreDef = def;
        GameObject* copy = Instantiate(tmpl, root->transform());
        if (Section* section = copy ? copy->GetComponent<Section>() : nullptr) {
            SeededRandom random(1);
            section->Setup(*def, random);
            AutoPlayerRoute::Settings settings;
            settings.pisteWidth = section->pisteWidth;
            settings.iterations = 50;
            const auto route = AutoPlayerRoute::Plan(section->basePath, section->GetStartPosition(),
                                                     section->GetCheckpointPosition(), {}, settings);
            if (route.points.size() > AutoPlayerRoute::kMaxPoints + 1) fuzz::Broken("the route is not bounded");
        }
        scene.Clear();
    }
    Scene::SetCurrent(previous);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    std::string error;
    def = std::dynamic_pointer_cast<CoreDef>(AssetDatabase::Load(typeid(CoreDef), "defs/CoreDef.json", error));
    if (!def) {
        std::fprintf(stderr, "fuzz: the definitions do not load: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json doc;
    std::string error;
    if (!ParseJson(std::string(fuzz::Text(data, size)), doc, error)) return 0;
    ContentErrors errors;
    GameObject* tmpl = Prefabs::FromJson(doc, "fuzz/section.json", errors);
    if (!tmpl) return 0;
    if (tmpl->GetComponent<Section>()) {
        SectionCheck check(def, "fuzz/section.json", errors);
        check.Run(*tmpl, (size & 1) != 0);
        PlanRoute(*tmpl);
    }
    Scene::DestroyImmediate(tmpl);
    return 0;
}
