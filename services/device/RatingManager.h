#pragma once
#include <memory>

#include "toolkit/base/UniqueInstance.h"

namespace lapline {

class RatingConf;

// Opens the store's rating page for the platform the app runs on, with the system's URL handler.
class RatingManager : public UniqueInstance<RatingManager> {
    LAPLINE_COMPONENT(RatingManager, UniqueInstance<RatingManager>)
public:
    std::shared_ptr<RatingConf> conf;  // authored

    // True when this platform has an entry and its page was handed to the system.
    bool OpenRating();
    // OpenRating on the scene's manager; an error without one.
    static bool TryOpenRating();

    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
