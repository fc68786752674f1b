/*
 * Gives game code static access to ray casts and physics settings. Ray casts are forwarded to the
 * current physics system and report no hit when there is none. Settings live in one State shared
 * by the whole program, so they don't depend on a system existing; most changes are stored there
 * first and then passed on through Apply. Loading a file parses and checks everything before State
 * is touched, so a bad file changes nothing.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/assets/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"

namespace lapline {

namespace {

struct State {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool autoSyncTransforms = false;
    bool queriesHitBackfaces = false;
    PhysicsLayerMatrix matrix;
};
// State is built on the first call, so it is ready even for code running during static
// initialisation. Access to it afterwards takes no lock.
State& S() {
    static State s;
    return s;
}

// Call this after writing State, not before. Without a current system the new values simply stay
// stored.
void Apply() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->ApplySettings();
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    PhysicsSystem* system = PhysicsSystem::Current();
    // The cast keeps the mask's bits: the default ~(1 << 2) is -5 as an int and becomes
    // 0xFFFFFFFB, every bit set but bit 2.
    return system && system->Raycast(origin, direction, maxDistance, static_cast<std::uint32_t>(layerMask), &hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, RaycastHint& hint) {
    PhysicsSystem* system = PhysicsSystem::Current();
    return system && system->Raycast(origin, direction, maxDistance, static_cast<std::uint32_t>(layerMask), &hit, &hint);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask) {
    PhysicsSystem* system = PhysicsSystem::Current();
    return system && system->Raycast(origin, direction, maxDistance, static_cast<std::uint32_t>(layerMask), nullptr);
}

glm::vec3 Physics::gravity() { return S().gravity; }

void Physics::SetGravity(const glm::vec3& gravity) {
    // One NaN or infinite component rejects the whole vector, and the previous gravity stays in
    // force.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
        Log::Error("Physics: gravity must be finite");
        return;
    }
    S().gravity = gravity;
    Apply();
}

bool Physics::autoSyncTransforms() { return S().autoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool on) { S().autoSyncTransforms = on; }

void Physics::SyncTransforms() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->SyncTransforms();
}

bool Physics::queriesHitBackfaces() { return S().queriesHitBackfaces; }

void Physics::SetQueriesHitBackfaces(bool on) {
    S().queriesHitBackfaces = on;
    Apply();
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The matrix records which layers collide, the opposite of this call's flag: ignoring layers 3
    // and 5 stores false for the pair, and GetIgnoreLayerCollision negates it back to true.
    S().matrix.Set(layerA, layerB, !ignore);
    Apply();
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return !S().matrix.Collides(layerA, layerB); }

const PhysicsLayerMatrix& Physics::layerCollisionMatrix() { return S().matrix; }

bool Physics::LoadSettings(const std::string& contentPath, ContentErrors& errors) {
    const std::string file = ContentDir::Resolve(contentPath);
    std::string text;
    if (file.empty() || !SafeFile::ReadAll(file, text)) {
        errors.Error(contentPath, "", "a readable physics settings file");
        return false;
    }
    Json doc;
    std::string parseError;
    if (!ParseJson(text, doc, parseError)) {
        errors.Error(contentPath, "", "JSON (" + parseError + ")");
        return false;
    }
    // The caller's list may already hold problems from other files, so success means that the
    // count has not grown, not that the list is empty.
    const std::size_t before = errors.errors.size();
    PhysicsSettings settings;
    JsonReader reader(doc, contentPath, errors);
    settings.Fields(reader);
    reader.Finish();
    if (errors.errors.size() != before) return false;
    return ApplySettings(settings, contentPath, errors);
}

bool Physics::ApplySettings(const PhysicsSettings& settings, const std::string& file, ContentErrors& errors) {
    const std::size_t before = errors.errors.size();
    const glm::vec3& g = settings.gravity;
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        errors.Error(file, "gravity", "three finite numbers");
    }
    // Starts from a default matrix rather than the one in use, so pairs ignored earlier don't
    // carry over into the new settings.
    PhysicsLayerMatrix matrix;
    for (std::size_t i = 0; i < settings.ignoreLayerCollisions.size(); ++i) {
        const PhysicsLayerPair& p = settings.ignoreLayerCollisions[i];
        const std::string path = "ignoreLayerCollisions[" + std::to_string(i) + "]";
        if (!PhysicsLayerMatrix::IsValidLayer(p.a)) errors.Error(file, path + ".a", "a layer from 0 to 31");
        if (!PhysicsLayerMatrix::IsValidLayer(p.b)) errors.Error(file, path + ".b", "a layer from 0 to 31");
        // A bad pair is reported but never reaches Set, and the loop goes on so that one pass
        // names every bad layer. The pair 3 and 40 gives one error, for b.
        if (PhysicsLayerMatrix::IsValidLayer(p.a) && PhysicsLayerMatrix::IsValidLayer(p.b)) matrix.Set(p.a, p.b, false);
    }
    if (errors.errors.size() != before) return false;
    State& s = S();
    s.gravity = g;
    s.autoSyncTransforms = settings.autoSyncTransforms;
    s.queriesHitBackfaces = settings.queriesHitBackfaces;
    s.matrix = matrix;
    Apply();
    return true;
}

void Physics::ResetSettings() {
    // A fresh State brings back the member initialisers, gravity of -9.81 along y included.
    S() = State{};
    Apply();
}

}  // namespace lapline
