/*
 * Holds the player's cohort and draws one when the store has none. Setup must come first, since
 * loading and saving go through its two functions. GetPlayerCohort loads once; an empty stored
 * value leads to DrawRandomCohort and then SetPlayerCohort, which saves the result.
 */
#include "services/abtests/ToolkitABCohortProvider.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(ToolkitABCohortProvider)

void ToolkitABCohortProvider::Setup(std::function<std::string()> getSaved,
                                    std::function<void(const std::string&)> save) {
    getSavedCohortDelegate = std::move(getSaved);
    saveCohortDelegate = std::move(save);
    currentCohort.reset();
}

std::string ToolkitABCohortProvider::GetPlayerCohort() {
    if (currentCohort) return *currentCohort;
    if (!getSavedCohortDelegate) {
        Log::Error("Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate");
        return "";
    }
    currentCohort = getSavedCohortDelegate();
    Log::Info("Saved cohort was : " + *currentCohort);
    // The draw may itself be empty. That result is held and saved too, so no new draw happens
    // until the held cohort is forgotten and the store is read again.
    if (currentCohort->empty()) SetPlayerCohort(DrawRandomCohort(random, Def()));
    // SetPlayerCohort may have refused (no save function): the loaded value stands then.
    return currentCohort.value_or("");
}

void ToolkitABCohortProvider::SetPlayerCohort(std::optional<std::string> cohort) {
    // Returns before touching currentCohort, so a cohort that cannot be saved is not held either.
    if (!saveCohortDelegate) {
        Log::Error("Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate");
        return;
    }
    currentCohort = cohort;
    const std::string stored = cohort.value_or("");
    saveCohortDelegate(stored);
    Log::Info("New cohort " + stored + " set");
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts() { return GetAvailableCohorts(Def()); }

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts(const ABCohortsDef& def) {
    std::vector<std::string> out;
    out.reserve(def.cohorts.size() + 1);
    out.push_back(ControlCohortName);
    out.insert(out.end(), def.cohorts.begin(), def.cohorts.end());
    return out;
}

std::string ToolkitABCohortProvider::DrawRandomCohort(SeededRandom& rand, const ABCohortsDef& def) {
    return CohortForDraw(rand.NextDouble(), def);
}

std::string ToolkitABCohortProvider::CohortForDraw(double r, const ABCohortsDef& def) {
    std::string result;
    double sum = 0.0;
    for (const std::string& candidate : GetAvailableCohorts(def)) {
        // With a chance of 0.25 and two authored cohorts the sums are 0.25, 0.5 and 0.75: r = 0.4
        // gives the first authored cohort, and r = 0.9 passes them all and leaves the result
        // empty.
        sum += static_cast<double>(def.cohortPercentageChance);
        if (r <= sum) {
            result = candidate;
            break;
        }
    }
    Log::Info("Draw cohort result : " + result);
    return result;
}

const ABCohortsDef& ToolkitABCohortProvider::Def() const {
    // Static, so the returned reference outlives the call. Its chance of 0 keeps the sums at 0,
    // and an r above 0 draws no cohort.
    static const ABCohortsDef none;
    if (cohortsDef) return *cohortsDef;
    Log::Error("ToolkitABCohortProvider on \"" + name() + "\" has no cohortsDef");
    return none;
}

}  // namespace lapline
