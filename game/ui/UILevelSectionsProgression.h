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
    // Distance between two markers' centres along the row, in canvas units (authored). When
    // positive, the start marker and the level's markers are laid out as one row round the centre
    // of their parents (the start marker's parent and the container centred on the same point);
    // 0 leaves them as placed.
    float spacing = 0.f;
    std::vector<Ref<UISection>> sections;

    // Stores the controller and follows the core's section changes.
    void Setup(AppController* app);
    // Rebuilds the row for the current level.
    void InitSections();

    void Fields(FieldVisitor& v) override;

private:
    void RefreshSections(bool currentComplete);
    // Places marker `k` of the row (0: the start marker) in a level of `sectionCount` sections.
    void PlaceInRow(UISection* marker, int k, int sectionCount) const;

    Ref<AppController> appController;
};

}  // namespace lapline
