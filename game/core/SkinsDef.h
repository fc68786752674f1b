#pragma once
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/race/SplineRunner.h"

namespace lapline {

struct ContentErrors;

// The car templates of a race (a definition asset).
class SkinsDef : public Asset {
public:
    Ref<SplineRunner> playerPrefab;
    // Computer cars; a race uses each once before any repeats.
    std::vector<Ref<SplineRunner>> aiPrefabs;

    void Fields(FieldVisitor& v) {
        v("playerPrefab", playerPrefab);
        v("aiPrefabs", aiPrefabs);
    }
    void Validate(const std::string& file, ContentErrors& errors) const;
};

}  // namespace lapline
