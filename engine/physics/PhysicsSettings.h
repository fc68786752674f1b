#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/FieldVisitor.h"

namespace lapline {

// Two layers whose objects pass through each other (and never report contacts).
struct PhysicsLayerPair {
    int a = 0;
    int b = 0;
    void Fields(FieldVisitor& v) {
        v("a", a);
        v("b", b);
    }
};

// The physics settings authored with the content (Physics::LoadSettings); members left out keep
// these defaults. Every pair of layers collides unless listed in ignoreLayerCollisions.
struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool autoSyncTransforms = false;
    bool queriesHitBackfaces = false;
    std::vector<PhysicsLayerPair> ignoreLayerCollisions;

    void Fields(FieldVisitor& v) {
        v("gravity", gravity);
        v("autoSyncTransforms", autoSyncTransforms);
        v("queriesHitBackfaces", queriesHitBackfaces);
        v("ignoreLayerCollisions", ignoreLayerCollisions);
    }
};

}  // namespace lapline
