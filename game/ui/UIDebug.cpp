/*
 * Backs a panel of test controls that act on the application controller, which Awake looks up and
 * each handler checks for null before use. Simple buttons forward one call. The two list openers
 * clear the old entries, show the result menu and add one button per choice, each carrying its own
 * action. Choosing a section stores it in the core controller and quits the level; choosing a
 * cohort passes it on and refreshes the info text.
 */
#include "game/ui/UIDebug.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/assets/AuthoredEvent.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StyledText.h"
#include "engine/ui/Text.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/ProgressionDef.h"
#include "game/core/Section.h"
#include "game/race/CarDriver.h"
#include "game/race/Player.h"
#include "game/ui/UICoins.h"
#include "game/ui/UIMenu.h"
#include "services/abtests/ABFeaturesController.h"
#include "services/bridge/MetaZandle.h"
#include "toolkit/base/VersionUtils.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/ui/TextWrapper.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIDebug);

void UIDebug::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("infos", infos);
    v("ui", ui);
    v("searchResultList", searchResultList);
    v("searchResultMenu", searchResultMenu);
    v("searchResultButtonPrefab", searchResultButtonPrefab);
    v("searchResultSpacing", searchResultSpacing);
    v.Method("ResetData", [this] { ResetData(); });
    v.Method("RestartLevel", [this] { RestartLevel(); });
    v.Method("QuitLevel", [this] { QuitLevel(); });
    v.Method("Rich", [this] { Rich(); });
    v.Method("Poor", [this] { Poor(); });
    v.Method("LevelUp", [this] { LevelUp(); });
    // For a toggle's value change: its new state.
    v.Method("ToggleUI", [this] { ToggleUI(AuthoredEventArg<bool>::Current()); });
    v.Method("OpenLevels", [this] { OpenLevels(); });
    v.Method("OpenAbCohorts", [this] { OpenAbCohorts(); });
}

void UIDebug::Awake() {
    if (Scene* s = scene()) app = s->FindObjectOfType<AppController>(true);
    if (!app) Log::Warning("UIDebug: no AppController in the scene; the panel's buttons do nothing");
}

void UIDebug::Start() { UpdateInfo(); }

// Missing version data or a missing bridge leaves its part of the text empty, while the labels
// stay. The text is not polled, so whatever changes the cohort has to call this again.
void UIDebug::UpdateInfo() {
    const auto version = VersionUtils::GetVersionData();
    MetaZandle* bridge = MetaZandle::Instance();
    const std::string text = "Version : " + (version ? version->GetFullDebugVersion() : std::string()) +
                             "\n A/B Cohort : " + (bridge ? bridge->GetPlayerCohort() : std::string());
    if (TextWrapper* t = infos.get()) t->SetText(text);
}

void UIDebug::ResetData() {
    if (AppController* a = app.get()) a->ResetData();
    // The cohort is read again because the reset may have changed it.
    UpdateInfo();
}

void UIDebug::RestartLevel() {
    if (AppController* a = app.get()) a->Restart();
}

void UIDebug::QuitLevel() {
    if (AppController* a = app.get()) a->Quit();
}

void UIDebug::Rich() {
    AppController* a = app.get();
    if (!a) return;
    // The coins are granted before the animation is prepared, so a missing player, car or counter
    // skips only the flying coins.
    a->DebugRich();
    // The coins given fly from the player's car to the counter, as won coins do (a few stand
    // for them all).
    const CoreController* core = a->coreGame.get();
    const Player* player = core ? core->CurrentPlayer() : nullptr;
    Transform* car = player && player->driver ? player->driver->transform() : nullptr;
    if (UICoins* coins = scene() ? scene()->FindObjectOfType<UICoins>() : nullptr; coins && car)
        coins->PopCoins(kRichFlyingCoins, car);
}

void UIDebug::Poor() {
    if (AppController* a = app.get()) a->DebugPoor();
}

void UIDebug::LevelUp() {
    if (AppController* a = app.get()) a->DebugNextLevel();
}

void UIDebug::ToggleUI(bool value) {
    // Only the alpha changes here; no object is deactivated.
    if (ui::CanvasGroup* group = ui.get()) group->SetAlpha(value ? 1.f : 0.f);
    else Log::Warning("UIDebug: no game UI canvas group to show or hide");
}

// Empties the list before it is refilled. The entry count goes back to zero even when there is no
// list, so the next button starts at the top again.
void UIDebug::ClearSearchResult() {
    entries_ = 0;
    Transform* list = searchResultList.get();
    if (!list) return;
    // The children are collected first, so that destroying them cannot disturb the indices of the
    // loop that reads the list.
    std::vector<GameObject*> children;
    for (int i = 0; i < list->childCount(); ++i) children.push_back(list->GetChild(i)->gameObject());
    for (GameObject* child : children) {
        // Destruction waits for the end of the frame: the old entries leave the list at once.
        child->SetActive(false);
        Scene::Destroy(child);
    }
}

// Adds one button below those already there. The offset grows with entries_: at the default
// spacing of 110 the first button is not moved, and the third, with entries_ at 2, is lowered by
// 220.
void UIDebug::AddSearchResult(std::function<void()> action, const std::string& name) {
    ui::Button* button = PoolsManager::InstantiatePrefab(searchResultButtonPrefab, searchResultList.get(),
                                                         glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), true);
    // Returning before the count goes up means a button that could not be created leaves no gap in
    // the list.
    if (!button) return;
    button->gameObject()->SetName(name);
    if (auto* rect = button->gameObject()->GetComponent<ui::RectTransform>()) {
        glm::vec2 position = rect->anchoredPosition();
        position.y -= searchResultSpacing * static_cast<float>(entries_);
        rect->SetAnchoredPosition(position);
    }
    ++entries_;
    // An empty action adds no handler, which is how the separator row stays inert.
    if (action) button->onClick += std::move(action);
    // The label is looked for as three kinds of text in turn, and just the first one found gets
    // the name.
    if (auto* label = button->gameObject()->GetComponentInChildren<TextWrapper>(true)) label->SetText(name);
    else if (auto* styled = button->gameObject()->GetComponentInChildren<ui::StyledText>(true)) styled->SetText(name);
    else if (auto* plain = button->gameObject()->GetComponentInChildren<ui::Text>(true)) plain->SetText(name);
}

// Lists the default entry first, then one entry per section of the progression. The default entry
// is added before the progression is looked up, so a forced level can be cleared even when no
// progression is available.
void UIDebug::OpenLevels() {
    ClearSearchResult();
    if (UIMenu* menu = searchResultMenu.get()) menu->Show();
    Ref<AppController> a = app;
    AddSearchResult(
        [a] {
            if (!a) return;
            // The forced level is cleared before Quit, so it is already gone when the level is
            // left.
            if (CoreController* core = a->coreGame.get()) core->debugForcedLevel.reset();
            a->Quit();
        },
        kDefaultLevels);
    const CoreController* core = a ? a->coreGame.get() : nullptr;
    const ProgressionDef* progression = core && core->def ? core->def->GetProgression() : nullptr;
    if (!progression) return;
    for (const Ref<Section>& tmpl : progression->sections) {
        if (!tmpl) continue;
        AddSearchResult(
            [a, tmpl] {
                if (!a) return;
                // The override is a list, so forcing one section means storing a vector with a
                // single element. The template is captured by value, which gives each button its
                // own section.
                if (CoreController* c = a->coreGame.get()) c->debugForcedLevel = std::vector<Ref<Section>>{tmpl};
                a->Quit();
            },
            tmpl->gameObject()->name());
    }
}

// Lists the empty cohort, then the bridge's tests, then a separator, then cohorts that appear only
// in the feature definitions. The names already shown are kept in `listed`, so a cohort shared by
// two features gets one row.
void UIDebug::OpenAbCohorts() {
    ClearSearchResult();
    if (UIMenu* menu = searchResultMenu.get()) menu->Show();
    Ref<UIDebug> self(this);
    // Builds the click action for one cohort. The inner lambda copies the name, because the
    // reference passed in may be gone by the time of the click.
    auto choose = [self](const std::string& cohort) {
        return [self, cohort] {
            if (!self) return;
            if (AppController* a = self->app.get()) a->SetPlayerCohort(cohort);
            self->UpdateInfo();
        };
    };
    // No cohort: the bridge stores an empty one (the next question draws anew).
    AddSearchResult(choose(""), kNoCohort);
    std::vector<std::string> listed;
    if (MetaZandle* bridge = MetaZandle::Instance()) {
        for (const std::string& test : bridge->GetAbTests()) {
            AddSearchResult(choose(test), test);
            listed.push_back(test);
        }
    }
    AddSearchResult({}, kSeparator);
    const ABFeaturesController* features = ABFeaturesController::Instance();
    if (!features || !features->def) return;
    for (const ABFeature& feature : features->def->features) {
        for (const ABCohortDef& modifier : feature.modifierCohort) {
            // A cohort the bridge has already listed is skipped, so the "[OFF]" rows hold only
            // names absent from its tests.
            if (std::find(listed.begin(), listed.end(), modifier.cohort) != listed.end()) continue;
            listed.push_back(modifier.cohort);
            // The prefix belongs to the label alone; the action receives the bare cohort name.
            AddSearchResult(choose(modifier.cohort), "[OFF]" + modifier.cohort);
        }
    }
}

}  // namespace lapline
