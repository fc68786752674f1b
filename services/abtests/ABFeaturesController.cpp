/*
 * Decides whether a feature is on for the player and remembers the answer by feature id.
 * IsFeatureActive tries the cache first, then CheckFeatureActiveInternal, which searches the table
 * and compares cohorts through CohortIs. Cached answers survive a change of cohort until
 * ClearCache runs.
 */
#include "services/abtests/ABFeaturesController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(ABFeaturesController)

bool ABFeaturesController::IsFeatureActive(const std::string& id, bool useCache) {
    // This path neither reads nor writes the cache, so an older cached answer stays for later
    // callers.
    if (!useCache) return CheckFeatureActiveInternal(id);
    if (auto cached = GetCachedValue(id)) return *cached;
    const bool active = CheckFeatureActiveInternal(id);
    CacheValue(id, active);
    return active;
}

void ABFeaturesController::ClearCache() { features.clear(); }

std::optional<bool> ABFeaturesController::GetCachedValue(const std::string& id) const {
    auto it = features.find(id);
    // An empty optional means not asked yet, which keeps it apart from a cached false.
    if (it == features.end()) return std::nullopt;
    return it->second;
}

void ABFeaturesController::CacheValue(const std::string& id, bool value) { features[id] = value; }

bool ABFeaturesController::CheckFeatureActiveInternal(const std::string& id) {
    if (!def) {
        Log::Error("ABFeaturesController on \"" + name() + "\" has no feature table: \"" + id + "\" is inactive");
        return false;
    }
    const ABFeature* feature = nullptr;
    for (const ABFeature& f : def->features) {
        if (f.id == id) {
            feature = &f;
            break;
        }
    }
    if (!feature) return false;
    bool active = feature->defaultOn;
    // There is no break: with two entries for the player's cohort, true then false, the result is
    // false.
    for (const ABCohortDef& modifier : feature->modifierCohort) {
        if (CohortIs(modifier.cohort)) active = modifier.onModifier;
    }
    return active;
}

bool ABFeaturesController::CohortIs(const std::string& value) {
    if (!cohortProvider) {
        Log::Error("ABFeaturesController on \"" + name() + "\" has no cohort provider: the player is in no cohort");
        return false;
    }
    return cohortProvider->GetPlayerCohort() == value;
}

}  // namespace lapline
