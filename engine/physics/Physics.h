#pragma once
#include <cstdint>
#include <limits>
#include <string>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsLayerMatrix.h"

namespace lapline {

struct ContentErrors;
struct PhysicsSettings;
struct RaycastHint;
struct RaycastHit;

// Scene-wide physics queries and settings, as game code sees them. Queries go to the current
// physics system (none: nothing is hit). Settings hold for every system, present and future.
class Physics {
public:
    // Every layer but 2, the "ignore raycast" layer of mainstream engines.
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Closest collider (triggers ignored) along the ray within maxDistance on the layers of
    // layerMask (bit n for layer n). `direction` need not be normalised.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
    // The same, for a ray cast again and again from nearby: `hint` remembers what it hit.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                        int layerMask, RaycastHint& hint);

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);

    // Moved transforms always reach their bodies before each step. With this on, ray casts
    // also see moves made since the last step (at the cost of a sync before each query).
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool on);
    // Carries every change of colliders, rigid bodies and transforms to the world now.
    static void SyncTransforms();

    // Whether ray casts hit the back faces of mesh colliders (off by default).
    static bool queriesHitBackfaces();
    static void SetQueriesHitBackfaces(bool on);

    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static const PhysicsLayerMatrix& layerCollisionMatrix();

    // Reads a settings file (a content-relative path, JSON of PhysicsSettings) and applies it.
    // Problems are added to `errors` with the file and field; nothing is applied then.
    static bool LoadSettings(const std::string& contentPath, ContentErrors& errors);
    // Applies settings read elsewhere; a layer outside 0-31 is an error naming its field.
    static bool ApplySettings(const PhysicsSettings& settings, const std::string& file, ContentErrors& errors);
    // Back to the defaults (tests).
    static void ResetSettings();
};

}  // namespace lapline
