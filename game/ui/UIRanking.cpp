/*
 * Shows a finishing place as text and as one decoration out of a list. Setup follows the core's
 * current section to the player's racer and hands its place to ShowPlace; when a link of that
 * chain is missing it warns and leaves the display unchanged.
 */
#include "game/ui/UIRanking.h"

#include <algorithm>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/CoreController.h"
#include "game/core/Section.h"
#include "game/race/RaceRunner.h"
#include "game/race/SplineRunner.h"
#include "toolkit/base/StringFormat.h"
#include "toolkit/base/TextLocalizer.h"
#include "toolkit/ui/TextWrapper.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIRanking);

namespace {
constexpr const char* kPlaceKey = "victory.your_place";

// "Your place: N", in the player's language when a locale has the text.
std::string PlaceText(int p) {
    const std::string number = std::to_string(p);
    const std::string format = TextLocalizer::Localize(kPlaceKey);
    std::string out;
    const std::string args[] = {number};
    // A localized text without {0} would drop the number, so it is refused, as is one that fails
    // to format; the English text then stands in.
    if (format.find("{0}") != std::string::npos && StringFormat::TryFormat(format, args, out)) return out;
    return "Your place: " + number;
}
}  // namespace

void UIRanking::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("playerPosition", playerPosition);
    v("flavourPositions", flavourPositions);
}

void UIRanking::Setup(const CoreController& core) {
    const Section* section = core.CurrentSection();
    const SplineRunner* player = section ? section->player.get() : nullptr;
    const RaceRunner* racer = player ? player->racer.get() : nullptr;
    if (!racer) {
        Log::Warning("UIRanking: no player's car in the current section; no place to show");
        return;
    }
    ShowPlace(racer->place);
}

void UIRanking::ShowPlace(int p) {
    if (TextWrapper* text = playerPosition.get()) text->SetText(PlaceText(p));
    // Every decoration is switched off first, so one left from an earlier place cannot stay beside
    // the new one.
    for (const Ref<GameObject>& flavour : flavourPositions)
        if (flavour) flavour->SetActive(false);
    if (flavourPositions.empty()) return;
    const std::size_t count = flavourPositions.size();
    // Places count from 1 and indices from 0. With 3 decorations, place 2 gives index 1, place 5
    // gives 2, and 0 or less gives 0.
    const std::size_t index =
        p > static_cast<int>(count) ? count - 1 : static_cast<std::size_t>(std::max(0, p - 1));
    if (GameObject* chosen = flavourPositions[index].get()) chosen->SetActive(true);
}

}  // namespace lapline
