#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "services/abtests/ABFeaturesDef.h"
#include "services/abtests/IABCohortProvider.h"
#include "toolkit/base/UniqueInstance.h"

namespace lapline {

// Answers whether an A/B feature is active for the player's cohort, from the feature table, and
// keeps each answer until ClearCache.
class ABFeaturesController : public UniqueInstance<ABFeaturesController> {
    LAPLINE_COMPONENT(ABFeaturesController, UniqueInstance<ABFeaturesController>)
public:
    Ref<IABCohortProvider> cohortProvider;  // authored
    std::shared_ptr<ABFeaturesDef> def;     // authored

    // A key missing from the table is inactive (and, with the cache, that answer is kept).
    bool IsFeatureActive(const std::string& id, bool useCache = true);
    // Forgets every answer; called right after the player's cohort changes.
    void ClearCache();

    void Fields(FieldVisitor& v) override {
        Super::Fields(v);
        v("cohortProvider", cohortProvider);
        v("def", def);
    }

protected:
    std::optional<bool> GetCachedValue(const std::string& id) const;
    void CacheValue(const std::string& id, bool value);
    // The feature's defaultOn, overridden by every modifier of the player's cohort in order: the
    // last matching one wins.
    bool CheckFeatureActiveInternal(const std::string& id);
    // Whether the player's cohort is `value` (this may load or draw the cohort).
    bool CohortIs(const std::string& value);

private:
    std::unordered_map<std::string, bool> features;
};

}  // namespace lapline
