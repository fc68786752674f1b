#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace lapline {

// A scene component that knows the player's A/B cohort.
class IABCohortProvider : public Behaviour {
public:
    virtual std::string GetPlayerCohort() = 0;
    virtual std::vector<std::string> GetAvailableCohorts() = 0;
    // None forgets the cohort.
    virtual void SetPlayerCohort(std::optional<std::string> cohort) = 0;
};

}  // namespace lapline
