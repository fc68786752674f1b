/*
 * Assembles a playable game without its full scene, so that a UI test can drive one screen against
 * the real core and app controller. The constructor points storage at a temporary folder, builds
 * the levels, then wires the services and the app while they are switched off, and switches on the
 * services first. No frame runs there, so a derived fixture can still change definitions or add
 * objects before level 0 warms up. Tests move time with Frames or Seconds, steer the bridge
 * through its public fields and read back what it was asked. The destructor clears the scene and
 * resets the global settings.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/DataDir.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TempFolder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/app/AppController.h"
#include "game/app/AppSettings.h"
#include "game/app/SavedDataController.h"
#include "game/core/CoreTestWorld.h"
#include "services/RecordingSdks.h"
#include "services/abtests/ABFeaturesController.h"
#include "services/abtests/ToolkitABCohortProvider.h"
#include "services/bridge/ABFeatures.h"
#include "services/bridge/IZandle.h"
#include "services/bridge/MetaZandle.h"

namespace lapline::test {

// A publisher bridge that answers as the test says: whether a rewarded video is ready, and either
// answers a video at once (seen or not) or keeps its callback for the test to answer later, as a
// video that plays for a while does.
class TestBridge final : public IZandle {
public:
    bool rewardedAvailable = false;
    bool answerAtOnce = true;
    bool seen = true;
    std::vector<std::string> abTests;
    std::string cohort = "A";
    std::vector<std::function<void(bool)>> pendingVideos;
    // Holds the cohort, rewarded video and interstitial requests in order; the other bridge calls
    // leave no entry, so a comparison of the whole list says nothing about them.
    std::vector<std::string> calls;

    std::vector<std::string> GetAbTests() override { return abTests; }
    std::string GetPlayerCohort() override { return cohort; }
    void SetPlayerCohort(std::optional<std::string> name) override {
        cohort = name.value_or("");
        calls.push_back("SetPlayerCohort " + cohort);
    }
    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    void ShowRewardedVideo(std::function<void(bool)> callback, std::optional<std::string> type) override {
        calls.push_back("ShowRewardedVideo " + type.value_or(""));
        // The request is recorded before the answer runs, so anything the callback asks of the
        // bridge is listed after it.
        if (answerAtOnce) callback(seen);
        else pendingVideos.push_back(std::move(callback));
    }
    // Completes inside the call whatever answerAtOnce says, so only rewarded videos can be kept
    // waiting.
    void ShowInterstitial(std::function<void()> onComplete) override {
        calls.push_back("ShowInterstitial");
        onComplete();
    }
    void OnGameStarted(const std::string&) override {}
    void OnGameFinished(bool, float, const std::string&) override {}
    void RequestGdprApplicability(std::function<void(bool)> cb) override { cb(false); }
    void ShowGDPRSettings() override {}
    void ShowGDPRBanner() override {}
    void ShowBanner() override {}
    void ShowCrossPromo() override {}
    void HideCrossPromo() override {}
    const char* FullTypeName() const override { return "TestBridge"; }
};

// The game around a real core and application controller (three one-section levels of the
// sections Oval, Hairpin, Chicane), the services with the test bridge above, the engine's UI over a
// 540×960 screen with one overlay canvas, and a camera. The first frame warms up level 0.
class ResultsWorld : public CoreWorld {
public:
    ResultsWorld() {
        Screen::SetSize(540, 960);
        // Redirected and reset before any component exists, so the saved record starts empty and
        // nothing is read from the machine's own data.
        DataDir::SetOverride(data.Path());
        PlayerPrefs::Reset();
        for (const char* n : {"Oval", "Hairpin", "Chicane"}) progression->sections.push_back(MakeSection(n, 1));
        MakeRacers(2);
        AddLevel(10, 1, {{1, 1}});
        Build();

        services = GameObject::Create("Services", &scene);
        // Kept off while components are added and linked, so none of them starts with a null
        // provider or definition.
        services->SetActive(false);
        provider = services->AddComponent<ToolkitABCohortProvider>();
        provider->cohortsDef = std::make_shared<ABCohortsDef>();
        provider->cohortsDef->cohorts = {"B"};
        features = services->AddComponent<ABFeaturesController>();
        features->cohortProvider = provider;
        features->def = std::make_shared<ABFeaturesDef>();
        // On by default, so ads and the victory gauge do not depend on the player's cohort; a
        // test's own features are added behind these three.
        for (const std::string* id : {&ABFeatures::Ads_Rewarded, &ABFeatures::Multiply_Currencies_Gauge_On_Victory,
                                      &ABFeatures::Ads_Interstitials}) {
            ABFeature f;
            f.id = *id;
            f.defaultOn = true;
            features->def->features.push_back(f);
        }
        bridgeComponent = services->AddComponent<MetaZandle>();
        bridgeComponent->cohortProvider = provider;

        GameObject* appObject = GameObject::Create("App", &scene);
        // Off for the same reason as the services: the controller needs its core and saved data
        // before it starts.
        appObject->SetActive(false);
        saved = appObject->AddComponent<SavedDataController>();
        appObject->AddComponent<AppSettings>()->savedDataController = saved;
        app = appObject->AddComponent<AppController>();
        app->coreGame = core;
        app->savedDataController = saved;

        canvasGo = GameObject::Create("Canvas", &scene);
        canvas = canvasGo->AddComponent<ui::Canvas>();

        // The services run before the app is switched on, and the bridge's source is replaced in
        // between, so the app starts with the test's bridge in place.
        services->SetActive(true);
        auto owned = std::make_unique<TestBridge>();
        // Taken before ownership moves to the component; the pointer is valid only while the
        // component keeps this source.
        bridge = owned.get();
        bridgeComponent->ReplaceSource(std::move(owned));
        appObject->SetActive(true);
    }
    ~ResultsWorld() {
        // The scene goes first, while the temporary folder and the screen size still apply, so
        // anything its objects write as they are destroyed stays in that folder.
        scene.Clear();
        PlayerPrefs::Reset();
        DataDir::SetOverride("");
        Screen::Reset();
    }

    // A rectangle of `size` units centred at `position` under `parent` (the canvas by default).
    GameObject* Rect(const std::string& name, glm::vec2 position = {0, 0}, glm::vec2 size = {100, 100},
                     Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent ? parent : canvasGo->transform());
        auto* r = go->AddComponent<ui::RectTransform>();
        // Measured in canvas units from the anchor, not in screen pixels.
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(size);
        return go;
    }
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Seconds of frames of 1/60 s.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
    // The route has to be complete before the race starts, and the drawer is fetched after Go so
    // that it belongs to the level being played.
    void PlayToRace() {
        app->Go();
        CompleteRoute(*core->CurrentDrawer());
        core->StartRace();
    }
    // Needs a current section, so it may be called only after a level has been warmed up.
    SplineRunner* PlayerCar() const { return core->CurrentSection()->player.get(); }
    void PlayerWins() { core->CurrentSection()->onRunnerWin.Invoke(PlayerCar()); }
    // Raises the section's event itself, so the crash happens at once and needs no collision or
    // further frames.
    void PlayerCrashes() { core->CurrentSection()->onRunnerDidCrash.Invoke(PlayerCar()); }

    // Members are destroyed after the destructor's body, so the folder still exists while the
    // scene is cleared.
    TempFolder data;
    RecordingSdks sdks;
    ui::UISystem uiSystem{engine, nullptr};
    // This pointer and those below only observe objects owned elsewhere and must not be used once
    // the scene has been cleared.
    GameObject* services = nullptr;
    ToolkitABCohortProvider* provider = nullptr;
    ABFeaturesController* features = nullptr;
    MetaZandle* bridgeComponent = nullptr;
    TestBridge* bridge = nullptr;
    SavedDataController* saved = nullptr;
    AppController* app = nullptr;
    GameObject* canvasGo = nullptr;
    ui::Canvas* canvas = nullptr;
};

}  // namespace lapline::test
