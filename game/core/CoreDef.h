#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldVisitor.h"
#include "game/core/CoreCurrenciesDef.h"
#include "game/core/DrawerDef.h"
#include "game/core/GroundDef.h"
#include "game/core/LevelDef.h"
#include "game/core/PlayerDef.h"
#include "game/core/ProgressionDef.h"
#include "game/core/SkinsDef.h"

namespace lapline {

struct ContentErrors;

// The root of the game loop's tuning (a definition asset, content/defs/CoreDef.json). Components
// reach it through CoreBehaviour::CoreDef(); it is never modified at run time.
class CoreDef : public Asset {
public:
    GroundDef groundDef;
    PlayerDef player;
    DrawerDef drawer;
    std::shared_ptr<SkinsDef> skins;
    float sectionEndingDuration = 0.5f;      // seconds in GS_SECTION_ENDING
    float sectionTransitionDuration = 1.f;   // seconds in GS_SECTION_TRANSTION
    float maxReviveDuration = 5.f;           // seconds the game-over screen offers the revive
    CoreCurrenciesDef currencies;
    bool showHumanHand = false;

    const ProgressionDef* GetProgression() const { return progression.get(); }
    // For definitions built in code (tools and tests); content files set it through Fields.
    void SetProgression(std::shared_ptr<ProgressionDef> p) { progression = std::move(p); }

    // The level entry that covers `index` (see the .cpp); the first entry for a negative index,
    // the last one past the end of the table. Null, with an error logged, when there is no table.
    const LevelDef* GetLevel(std::int64_t index) const;

    void Fields(FieldVisitor& v) {
        v("groundDef", groundDef);
        v("player", player);
        v("drawer", drawer);
        v("skins", skins);
        v("sectionEndingDuration", sectionEndingDuration);
        v("sectionTransitionDuration", sectionTransitionDuration);
        v("maxReviveDuration", maxReviveDuration);
        v("currencies", currencies);
        v("progression", progression);
        v("showHumanHand", showHumanHand);
    }
    // The templates and nested assets every warm-up needs must be present.
    void Validate(const std::string& file, ContentErrors& errors) const;

private:
    std::shared_ptr<ProgressionDef> progression;
};

}  // namespace lapline
