#pragma once
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldVisitor.h"

namespace lapline {

// The address of the app's rating page in one platform's store.
struct RatingPlatformConf {
    std::int32_t platform = 0;  // RuntimePlatform: Android 11, iPhone 8...
    std::string ratingUrl;

    void Fields(FieldVisitor& v) {
        v("platform", platform);
        v("ratingUrl", ratingUrl);
    }
};

// Where each platform's store rates the app (a definition asset, defs/RatingConf.json).
class RatingConf final : public Asset {
public:
    std::vector<RatingPlatformConf> platformsConf;

    void Fields(FieldVisitor& v) { v("platformsConf", platformsConf); }
};

}  // namespace lapline
