#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/abtests/ABCohortsDef.h"
#include "services/abtests/IABCohortProvider.h"
#include "toolkit/random/SeededRandom.h"

namespace lapline {

// The player's A/B cohort: read through the stored-cohort function given to Setup, or drawn at
// random from cohortsDef the first time it is needed and stored through the save function.
class ToolkitABCohortProvider : public IABCohortProvider {
    LAPLINE_COMPONENT(ToolkitABCohortProvider, IABCohortProvider)
public:
    static inline const std::string ControlCohortName = "Control";

    // Authored. Without it the player is drawn into no cohort (logged).
    std::shared_ptr<ABCohortsDef> cohortsDef;

    // Stores both functions and forgets the cohort held so far.
    void Setup(std::function<std::string()> getSavedCohortDelegate,
               std::function<void(const std::string&)> saveCohortDelegate);

    // The cohort once known; otherwise the stored one, drawn and stored first when there is none.
    std::string GetPlayerCohort() override;
    // Keeps `cohort` and stores it; none forgets it (and stores the empty string), so that the
    // next GetPlayerCohort reads the store again.
    void SetPlayerCohort(std::optional<std::string> cohort) override;
    // "Control", then the authored cohorts in order.
    std::vector<std::string> GetAvailableCohorts() override;

    static std::vector<std::string> GetAvailableCohorts(const ABCohortsDef& def);
    // Draws r in [0, 1) from `rand` and returns CohortForDraw(r, def).
    static std::string DrawRandomCohort(SeededRandom& rand, const ABCohortsDef& def);
    // The candidate whose running sum of chances first reaches r ("Control" covers [0, p], the
    // first cohort (p, 2p], ...); the empty string when the chances add up to less than r.
    static std::string CohortForDraw(double r, const ABCohortsDef& def);

    void Fields(FieldVisitor& v) override {
        Super::Fields(v);
        v("cohortsDef", cohortsDef);
    }

private:
    const ABCohortsDef& Def() const;

    std::function<std::string()> getSavedCohortDelegate;
    std::function<void(const std::string&)> saveCohortDelegate;
    // None until loaded; the empty string is a loaded value meaning "in no cohort".
    std::optional<std::string> currentCohort;
    SeededRandom random;
};

}  // namespace lapline
