#pragma once
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldVisitor.h"
#include "services/localization/LocaleDef.h"

namespace lapline {

// Every locale of the game, in order (content/defs/locales/LocalesList.json); the first is the
// fallback.
class LocalesList : public Asset {
public:
    std::vector<std::shared_ptr<LocaleDef>> locales;

    void Fields(FieldVisitor& v) { v("locales", locales); }
};

}  // namespace lapline
