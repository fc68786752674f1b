#pragma once
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldVisitor.h"
#include "services/abtests/ABFeature.h"

namespace lapline {

// The feature table switched per A/B cohort (content/defs/ABFeatures*.json).
class ABFeaturesDef : public Asset {
public:
    std::vector<ABFeature> features;

    void Fields(FieldVisitor& v) { v("features", features); }
};

}  // namespace lapline
