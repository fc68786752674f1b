/*
 * Plays effects in a live scene and checks where the copy lands, what it starts and how it returns
 * to the pool; two small camera and sorting components are tested alongside. Each test builds a
 * template from prefab JSON, calls PlayInstance on it and inspects the returned copy, never
 * expecting the template itself to play. Triggers are consumed by animators only when a frame
 * runs, so tests call Frame between a play and a check of the animator state. The counting
 * controllers turn the number of presses into a state name that can be compared.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "toolkit/audio/SFXInstance.h"
#include "toolkit/fx/FX.h"
#include "toolkit/fx/FXCamAnimator.h"
#include "toolkit/fx/FacingCamera.h"
#include "toolkit/fx/SortingLayer.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/PoolsManager.h"

using namespace lapline;

namespace {

// Idle → First → Second, each step taken by one press of `trigger`: the state tells how many
// presses the animator has consumed.
std::shared_ptr<AnimatorController> CountingController(const std::string& trigger) {
    // The trigger name is spliced into the JSON three times, as the parameter and as the condition
    // of both transitions. Second has no way out, so a third press would not change the state.
    ContentErrors errors;
    auto controller = AnimatorController::FromJson(Json::parse(R"({
        "parameters": [{"name": ")" + trigger + R"(", "type": "trigger"}],
        "states": [
          {"name": "Idle", "transitions": [{"to": "First", "conditions": [{"parameter": ")" + trigger + R"(", "mode": "if"}]}]},
          {"name": "First", "transitions": [{"to": "Second", "conditions": [{"parameter": ")" + trigger + R"(", "mode": "if"}]}]},
          {"name": "Second"}]})"),
                                                   "counting.json", errors);
    EXPECT_TRUE(controller) << (errors.errors.empty() ? "" : errors.errors.front());
    return controller;
}

// A live scene with a pools manager, a main camera carrying an FXCamAnimator, and effect templates
// built from prefab JSON.
class FXTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        GameObject* poolsObject = GameObject::Create("PoolsManager", &scene);
        // The manager is added while its object is inactive and activated only after
        // poolsContainer is set, so it never becomes active without a container.
        poolsObject->SetActive(false);
        pools = poolsObject->AddComponent<PoolsManager>();
        pools->poolsContainer = GameObject::Create("Pools", poolsObject->transform())->transform();
        poolsObject->SetActive(true);

        GameObject* camObject = GameObject::Create("MainCamera", &scene);
        camObject->SetTag("MainCamera");
        // The camera is pitched by 0.7 radians so that a copied rotation can be told from an
        // untouched one in the facing test.
        camObject->transform()->SetPositionAndRotation({0.f, 50.f, -30.f}, glm::angleAxis(0.7f, glm::vec3(1, 0, 0)));
        camObject->AddComponent<Camera>();
        camAnimator = camObject->AddComponent<Animator>();
        // The camera's counter listens to "Shake" and the effects' own counters to "Play", so a
        // press sent to the wrong animator would not move either of them.
        camAnimator->controller = CountingController("Shake");
        camObject->AddComponent<FXCamAnimator>()->animator = camAnimator;
    }
    void TearDown() override {
        // Copies and other scene objects go first, and the templates they were made from after
        // them. Templates are not created in the scene, so the list is what gets them destroyed.
        scene.Clear();
        for (GameObject* t : templates) Scene::DestroyImmediate(t);
    }

    FX* Template(const std::string& json) {
        ContentErrors errors;
        GameObject* t = Prefabs::FromJson(Json::parse(json), "effect", errors);
        EXPECT_TRUE(errors.ok()) << (errors.errors.empty() ? "" : errors.errors.front());
        if (!t) return nullptr;
        // Stored before the FX lookup, so a prefab that turns out to have no FX component is still
        // destroyed in TearDown. The result is null in that case, as it is when the prefab could
        // not be built.
        templates.push_back(t);
        return t->GetComponent<FX>();
    }
    // A poolable effect with an animator, a single particle system and an array of one.
    FX* FullEffect(const std::string& cameraTrigger = "") {
        // playOnAwake is off in both systems, so isPlaying can turn true only because the effect
        // started them.
        FX* fx = Template(R"({"name": "Boom", "components": [
            {"type": "PooledObject"},
            {"type": "Animator"},
            {"type": "FX", "animator": {"ref": "", "component": "Animator"},
             "particles": {"ref": "Sparks", "component": "ParticleSystem"},
             "particlesArray": [{"ref": "Smoke", "component": "ParticleSystem"}],
             "cameraTrigger": ")" + cameraTrigger + R"("}],
          "children": [
            {"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
            {"name": "Smoke", "components": [{"type": "ParticleSystem", "playOnAwake": false}]}]})");
        // The controller goes onto the template's animator before any copy is made, and the copies
        // then play with it.
        if (fx) fx->animator->controller = CountingController("Play");
        return fx;
    }
    GameObject* Placed(const char* name, const glm::vec3& position, float yawRadians) {
        GameObject* go = GameObject::Create(name, &scene);
        go->transform()->SetPositionAndRotation(position, glm::angleAxis(yawRadians, glm::vec3(0, 1, 0)));
        return go;
    }
    void Frame() { engine.Frame(1.f / 60.f); }

    // The engine refers to the scene, so the scene must be declared first: it is then built
    // earlier and destroyed later.
    Scene scene{"fx"};
    Engine engine{scene};
    PoolsManager* pools = nullptr;
    Animator* camAnimator = nullptr;
    std::vector<GameObject*> templates;
};

// Compares world place and rotation, not the parent. A quaternion and its negative are the same
// rotation, so the absolute value of the dot product is compared with 1.
void ExpectPlacedLike(const FX& copy, const Transform& place) {
    const glm::vec3 p = copy.transform()->position(), q = place.position();
    EXPECT_NEAR(glm::distance(p, q), 0.f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(copy.transform()->rotation(), place.rotation())), 1.f, 1e-5f);
}

// Who the caller names (a spawner, another parent, neither) decides the copy's parent and place.
struct Placement {
    const char* name;
    bool spawner, otherParent, defaultContainer;
    // The values index the array of transforms in the test below (0, 1, 2), so the order here and
    // there must stay the same.
    enum Where { Spawner, OtherParent, Container } parent, place;
};

class FXPlacementTest : public FXTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(FXPlacementTest, CopyGoesUnderItsParentAtTheSpawnersPlace) {
    const Placement& c = GetParam();
    // A bare effect: nothing to play, still a placed copy.
    FX* fx = Template(R"({"name": "Puff", "components": [{"type": "PooledObject"}, {"type": "FX"}]})");
    ASSERT_NE(fx, nullptr);
    // The three candidates differ in both position and yaw, so a copy placed at the wrong one
    // cannot pass by chance.
    GameObject* car = Placed("Car", {30.f, 0.f, 12.f}, 0.8f);
    GameObject* other = Placed("Other", {-50.f, 4.f, 3.f}, -1.2f);
    GameObject* container = Placed("Container", {5.f, 1.f, -70.f}, 2.f);
    if (c.defaultContainer) fx->defaultSpawningCont = container->transform();
    const Transform* where[] = {car->transform(), other->transform(), container->transform()};

    // In the default container case both arguments are null, which leaves the template's container
    // as the only source of parent and place.
    FX* copy = fx->PlayInstance(c.spawner ? car->transform() : nullptr, c.otherParent ? other->transform() : nullptr);

    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, fx);
    EXPECT_TRUE(copy->gameObject()->activeInHierarchy());
    EXPECT_EQ(copy->transform()->parent(), where[c.parent]);
    ExpectPlacedLike(*copy, *where[c.place]);
}

// The last row separates the two answers: the copy hangs under Other at (-50, 4, 3) yet stands at
// Car's (30, 0, 12). Each name becomes part of a test name, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FXPlacementTest,
    ::testing::Values(Placement{"SpawnerOnly", true, false, false, Placement::Spawner, Placement::Spawner},
                      Placement{"DefaultContainer", false, false, true, Placement::Container, Placement::Container},
                      Placement{"SpawnerWinsOverContainer", true, false, true, Placement::Spawner, Placement::Spawner},
                      Placement{"OtherParent", true, true, false, Placement::OtherParent, Placement::Spawner}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FXTest, PlayingStartsTheCopysAnimatorAndBothFormsOfParticles) {
    FX* fx = FullEffect();
    ASSERT_NE(fx, nullptr);
    GameObject* car = Placed("Car", {0.f, 0.f, 0.f}, 0.f);

    FX* copy = fx->PlayInstance(car->transform());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->particles.get(), fx->particles.get()) << "the copy plays its own systems";
    EXPECT_TRUE(copy->particles->isPlaying());
    ASSERT_EQ(copy->particlesArray.size(), 1u);
    EXPECT_TRUE(copy->particlesArray[0]->isPlaying());
    EXPECT_FALSE(fx->particles->isPlaying()) << "the template is left alone";
    // Particles are already playing right after the call, but the animator needs a frame to take
    // the press and leave Idle.
    Frame();
    EXPECT_EQ(copy->animator->GetCurrentAnimatorStateInfo().name, "First") << "one Play press";

    copy->StopParticles();
    EXPECT_FALSE(copy->particles->isPlaying());
    EXPECT_FALSE(copy->particlesArray[0]->isPlaying());
}

TEST_F(FXTest, CameraTriggerFiresOncePerPlay) {
    FX* fx = FullEffect("Shake");
    GameObject* car = Placed("Car", {0.f, 0.f, 0.f}, 0.f);

    // One press moves the camera's counter a single step. A second press from the same play would
    // either stay set or already reach Second.
    fx->PlayInstance(car->transform());
    Frame();
    EXPECT_EQ(camAnimator->GetCurrentAnimatorStateInfo().name, "First");
    EXPECT_FALSE(camAnimator->GetBool("Shake")) << "the press was consumed; nothing is left over";
    fx->PlayInstance(car->transform());
    Frame();
    EXPECT_EQ(camAnimator->GetCurrentAnimatorStateInfo().name, "Second");

    // An effect without a camera trigger leaves the camera alone.
    FX* quiet = FullEffect();
    quiet->PlayInstance(car->transform());
    // Checked without running a frame, since a press made by mistake would still be pending here.
    EXPECT_FALSE(camAnimator->GetBool("Shake"));
}

TEST_F(FXTest, CopiesComeFromThePoolAndAreReusedOnceGivenBack) {
    FX* fx = FullEffect();
    GameObject* car = Placed("Car", {0.f, 0.f, 0.f}, 0.f);

    FX* first = fx->PlayInstance(car->transform());
    FX* second = fx->PlayInstance(car->transform());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The first copy has not been released, so the pool has to create another one, which brings
    // its total to 2. Pools are looked up by the instance id of the template's object.
    EXPECT_NE(first, second) << "a copy still out is not handed out again";
    EXPECT_EQ(pools->pools.at(fx->gameObject()->GetInstanceID()).totalObjectsCount, 2);

    PoolsManager::ReleaseObject(first->gameObject());
    EXPECT_FALSE(first->gameObject()->activeSelf());
    // A different spawner shows that a reused copy is placed under its new parent and does not
    // stay under Car.
    GameObject* other = Placed("Other", {9.f, 0.f, 9.f}, 1.f);
    FX* third = fx->PlayInstance(other->transform());
    EXPECT_EQ(third, first) << "the given-back copy is played again";
    EXPECT_EQ(third->transform()->parent(), other->transform());
    EXPECT_TRUE(third->particles->isPlaying());
}

TEST_F(FXTest, TryPlayInstanceWithoutAnEffectDoesNothing) {
    // Captured before the call, so even a warning about the missing effect would fail the test.
    LogCapture logs;
    GameObject* car = Placed("Car", {0.f, 0.f, 0.f}, 0.f);
    EXPECT_EQ(FX::TryPlayInstance(nullptr, car->transform()), nullptr);
    EXPECT_EQ(car->transform()->childCount(), 0);
    EXPECT_TRUE(logs.Lines().empty());

    FX* fx = FullEffect();
    FX* copy = FX::TryPlayInstance(fx, car->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), car->transform());
}

TEST_F(FXTest, FacingCameraTurnsLikeTheMainCamera) {
    // The label starts with a yaw of 2.5 radians, far from the camera's pitch, so only the
    // component can bring the two rotations together during the frame.
    GameObject* label = Placed("Label", {3.f, 0.f, 3.f}, 2.5f);
    label->AddComponent<FacingCamera>();
    Frame();
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(std::abs(glm::dot(label->transform()->rotation(), camera->transform()->rotation())), 1.f, 1e-5f);
}

TEST_F(FXTest, SortingLayerSetsTheMeshRenderersLayerAndOrder) {
    // The layer list is shared by all renderers, so it is set before the name is used and cut back
    // to "Default" at the end.
    Renderer::SetSortingLayers({"Default", "Road", "Effects"});
    GameObject* marker = GameObject::Create("Marker", &scene);
    // The object stays inactive until the name and order are filled in, because SortingLayer
    // passes them on when it becomes active.
    marker->SetActive(false);
    auto* renderer = marker->AddComponent<MeshRenderer>();
    auto* sorting = marker->AddComponent<SortingLayer>();
    sorting->SortingLayerName = "Effects";
    sorting->SortingOrder = 3;
    marker->SetActive(true);
    EXPECT_EQ(renderer->sortingLayerName(), "Effects");
    EXPECT_EQ(renderer->sortingOrder(), 3);

    LogCapture logs;
    GameObject* bare = GameObject::Create("Bare", &scene);
    // This object is active from the start, so the missing renderer is reported during
    // AddComponent itself.
    bare->AddComponent<SortingLayer>();
    EXPECT_TRUE(logs.Contains("SortingLayer on Bare needs a MeshRenderer on the same object"));
    Renderer::SetSortingLayers({"Default"});
}

}  // namespace

TEST_F(FXTest, EachPlayedCopyPlaysItsSoundUnderItself) {
    FX* fx = Template(R"({"name": "Bang", "components": [{"type": "PooledObject"},
        {"type": "FX", "soundFx": {"clip": "audio/Crash.ogg", "group": "audio/Mixer.json#Effects"}}]})");
    ASSERT_NE(fx, nullptr);
    GameObject* car = Placed("Car", {10.f, 0.f, 5.f}, 0.3f);
    // Neither copy is released, so they are two separate objects and each must own a separate
    // sound.
    FX* first = fx->PlayInstance(car->transform());
    FX* second = fx->PlayInstance(car->transform());
    ASSERT_TRUE(first && second && first != second);
    // The sound belongs to the played copies; the template holds only the description of it.
    EXPECT_EQ(fx->SfxInstance(), nullptr);
    for (FX* copy : {first, second}) {
        SFXInstance* sound = copy->SfxInstance();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->transform()->parent(), copy->transform());
        // The name comes from the clip's file name without folder and extension: audio/Crash.ogg
        // gives SFX_Crash. The mixer group is the part after the "#" in the group reference.
        EXPECT_EQ(sound->gameObject()->name(), "SFX_Crash");
        ASSERT_TRUE(sound->audioSource);
        ASSERT_TRUE(sound->audioSource->outputAudioMixerGroup);
        EXPECT_EQ(sound->audioSource->outputAudioMixerGroup->name(), "Effects");
    }
    EXPECT_NE(first->SfxInstance(), second->SfxInstance());
}
