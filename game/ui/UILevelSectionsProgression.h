#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ui/UISection.h"

namespace lapline {

class AppController;
class Transform;

// The HUD's row of section markers: the current level's number (always complete), then one
// marker per section of the level, the last carrying the next level's number. The marker of the
// running section is "Current"; those before it are "Complete".
class UILevelSectionsProgression : public Behaviour {
    LAPLINE_COMPONENT(UILevelSectionsProgression, Behaviour)
public:
    Ref<UISection> startSection;    // authored
    Ref<UISection> sectionPrefab;   // authored template
    Ref<Transform> sectionsCont;    // authored: every child belongs to the row
    // Distance between two markers' centres along the row, in canvas units (authored); the
    // first sits at the container's left edge plus half of it.
    float spacing = 0.f;
    std::vector<Ref<UISection>> sections;

    // Stores the controller and follows the core's section changes.
    void Setup(AppController* app);
    // Rebuilds the row for the current level.
    void InitSections();

    void Fields(FieldVisitor& v) override;

private:
    void RefreshSections(bool currentComplete);

    Ref<AppController> appController;
};

}  // namespace lapline
