/*
 * Shows the current player's car speed as text, looked up anew on each update through the
 * application, its core game, the player and the driver. Start finds the application before it may
 * hide the object.
 */
#include "game/ui/MsCounter.h"

#include <cmath>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/race/CarDriver.h"
#include "game/race/Player.h"
#include "toolkit/ui/TextWrapper.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(MsCounter);

void MsCounter::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("targetText", targetText);
    v("startVisible", startVisible);
    v.Method("ToggleVisibility", [this] { ToggleVisibility(); });
}

void MsCounter::Start() {
    if (Scene* s = scene()) appController = s->FindObjectOfType<AppController>();
    if (!startVisible) gameObject()->SetActive(false);
}

void MsCounter::Update() {
    const AppController* app = appController.get();
    const CoreController* core = app ? app->coreGame.get() : nullptr;
    const Player* player = core ? core->CurrentPlayer() : nullptr;
    const CarDriver* driver = player ? player->driver.get() : nullptr;
    TextWrapper* text = targetText.get();
    // With any link of the chain missing, the last text stays.
    if (!driver || !text) return;
    const float speed = std::trunc(driver->currentSpeed);
    // Converting a float that is not finite or does not fit is undefined, so such speeds show as
    // 0. A speed of 23.9 gives "23ms".
    const long long whole = std::isfinite(speed) && std::fabs(speed) < 1e9f ? static_cast<long long>(speed) : 0;
    text->SetText(std::to_string(whole) + "ms");
}

void MsCounter::ToggleVisibility() { gameObject()->SetActive(!gameObject()->activeSelf()); }

}  // namespace lapline
