/*
 * Builds a row of level markers and keeps their current and complete states in step with the core.
 * Setup stores the controller and subscribes to the section events; InitSections discards the old
 * markers and instantiates one per section template. Both the events and a rebuild end in
 * RefreshSections, which derives each marker's state from its index in sections and the core's
 * current section index.
 */
#include "game/ui/UILevelSectionsProgression.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UILevelSectionsProgression)

void UILevelSectionsProgression::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("startSection", startSection);
    v("sectionPrefab", sectionPrefab);
    v("sectionsCont", sectionsCont);
    v("spacing", spacing);
}

void UILevelSectionsProgression::Setup(AppController* app) {
    appController = app;
    CoreController* core = app ? app->coreGame.get() : nullptr;
    if (!core) return;
    // The handlers hold a Ref and test it, so an event raised after this component is gone does
    // nothing.
    Ref<UILevelSectionsProgression> self(this);
    core->onSectionCompleted += [self] { if (self) self->RefreshSections(true); };
    core->onSectionChanged += [self] { if (self) self->RefreshSections(false); };
}

void UILevelSectionsProgression::InitSections() {
    AppController* app = appController.get();
    CoreController* core = app ? app->coreGame.get() : nullptr;
    if (!core) return;
    // The player level is displayed plus one: a level of 0 reads 1 on the start marker and 2 on
    // the last section marker.
    const std::int64_t level = app->GetPlayerLevel() + 1;
    if (startSection) {
        startSection->SetLevel(level);
        startSection->Refresh(false, true);
    }
    sections.clear();
    if (!sectionsCont) return;
    // Detaching a child shortens the list, so the walk goes from the last index down and skips
    // none.
    for (int i = sectionsCont->childCount() - 1; i >= 0; --i) {
        GameObject* child = sectionsCont->GetChild(i)->gameObject();
        // Gone from the row at once; the object itself goes at the end of the frame.
        child->SetActive(false);
        child->transform()->SetParent(nullptr, false);
        Scene::Destroy(child);
    }
    if (!sectionPrefab) {
        Log::Error("UILevelSectionsProgression on \"" + name() + "\" has no section marker template");
        return;
    }
    const auto& templates = core->CurrentLevelPrefabs();
    if (spacing > 0.f && startSection) PlaceInRow(startSection.get(), 0, static_cast<int>(templates.size()));
    for (std::size_t i = 0; i < templates.size(); ++i) {
        UISection* marker = Instantiate(sectionPrefab.get(), sectionsCont.get());
        if (!marker) continue;
        marker->gameObject()->SetActive(true);
        if (i + 1 == templates.size()) marker->SetLevel(level + 1);
        if (spacing > 0.f) PlaceInRow(marker, static_cast<int>(i) + 1, static_cast<int>(templates.size()));
        sections.emplace_back(marker);
    }
    RefreshSections(false);
}

// Centres the row on the anchor point. With 3 sections and a spacing of 100, markers 0 to 3 stand
// at x = -150, -50, 50 and 150. A marker without a RectTransform stays where it is.
void UILevelSectionsProgression::PlaceInRow(UISection* marker, int k, int sectionCount) const {
    auto* rect = marker->GetComponent<ui::RectTransform>();
    if (!rect) return;
    // k = 0 is the start marker, then one per section: sectionCount + 1 markers round the centre.
    const float x = (static_cast<float>(k) - static_cast<float>(sectionCount) * 0.5f) * spacing;
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetAnchoredPosition(glm::vec2(x, 0.f));
}

void UILevelSectionsProgression::RefreshSections(bool currentComplete) {
    AppController* app = appController.get();
    CoreController* core = app ? app->coreGame.get() : nullptr;
    if (!core) return;
    const int k = core->CurrentSectionIndex();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!sections[i]) continue;
        const int index = static_cast<int>(i);
        // With k = 1, marker 0 is complete and marker 1 is current; marker 1 is complete as well
        // only when currentComplete is true. Later markers are neither.
        sections[i]->Refresh(index == k, index < k || (index == k && currentComplete));
    }
}

}  // namespace lapline
