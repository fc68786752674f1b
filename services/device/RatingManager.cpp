/*
 * Finds the current platform's entry in the authored conf and hands its address to the system.
 * TryOpenRating first looks for the scene's manager and then takes the same path. A missing
 * manager, conf or entry is logged as an error and gives false.
 */
#include "services/device/RatingManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/RuntimePlatform.h"
#include "engine/platform/SystemUrl.h"
#include "services/abtests/JsonDefinitionLoader.h"
#include "services/device/RatingConf.h"

namespace lapline {
namespace {
// The constant exists for its initialiser's side effect, registering the JSON loader for
// RatingConf.
[[maybe_unused]] const bool kRegistered = JsonDefinitionLoader<RatingConf>::Register();
}

LAPLINE_REGISTER_COMPONENT(RatingManager)

void RatingManager::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("conf", conf);
    v.Method("OpenRating", [this] { OpenRating(); });
}

bool RatingManager::OpenRating() {
    const int platform = static_cast<int>(CurrentRuntimePlatform());
    if (conf) {
        for (const RatingPlatformConf& entry : conf->platformsConf) {
            // The first entry for the platform decides: a later duplicate is not tried, even when
            // opening fails.
            if (entry.platform != platform) continue;
            // The system's handler is given https addresses only; others are refused (and logged).
            return SystemUrl::Open(entry.ratingUrl);
        }
    }
    Log::Error("OpenRating called but no conf defined for current platform.");
    return false;
}

bool RatingManager::TryOpenRating() {
    RatingManager* manager = Instance();
    if (!manager) {
        Log::Error("TryOpenRating but there is not RatingManager instance in the scene.");
        return false;
    }
    return manager->OpenRating();
}

}  // namespace lapline
