#pragma once
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/math/Color.h"
#include "engine/render/BillboardBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace lapline {

// Emits camera-facing particles from a cone or a sphere around its object, simulated in Update
// with the game clock: emission over time and bursts within a cycle of `duration` seconds
// (repeated when looping), a fixed lifetime, speed, size and colour at birth, colour over the
// lifetime (multiplied, from colorOverLifetimeStart to colorOverLifetimeEnd), gravity.
// Particles live in world space (they stay where they were emitted) or in the object's space
// (they move with it). It draws from its own random sequence, never the engine's, so effects
// cannot change what game code draws.
// Emission and ageing run every frame (what the game can see: counts, playing, the cycle); the
// motion of live particles is integrated when something looks at them (drawing, particles()):
// each frame's time step and gravity wait in a log, replayed per particle with the very same
// arithmetic, so the particles are exactly where frame-by-frame motion would have put them. A
// race played headless never moves a particle.
class ParticleSystem : public Renderer {
    LAPLINE_COMPONENT(ParticleSystem, Renderer)
public:
    enum class SimulationSpace { Local = 0, World = 1 };
    enum class ShapeType { Cone = 0, Sphere = 1 };
    struct Burst {
        float time = 0.f;  // seconds into the cycle
        std::int32_t count = 10;
        void Fields(FieldVisitor& v) {
            v("time", time);
            v("count", count);
        }
    };
    struct Particle {
        glm::vec3 position;  // in the simulation space
        glm::vec3 velocity;
        float age;
        float lifetime;
        float size;
        float rotation;
        Color color;
        std::uint64_t step;  // moved up to this step of the system's motion log
    };

    ParticleSystem();
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Collect(const View& view, std::vector<RenderFrame::Item>& out) override;

    // Starts (or restarts after a stop) the cycle; no effect while already playing.
    void Play();
    // Stops emitting; live particles run out their lifetime.
    void Stop();
    // Removes every live particle.
    void Clear() {
        particles_.clear();
        dead_ = 0;
    }
    // True from Play until Stop, or until a non-looping cycle has ended and its particles died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size() - dead_); }
    const std::vector<Particle>& particles() const {
        Integrate();
        DropDead();
        return particles_;
    }
    float time() const { return cycleTime_; }
    // Emits `count` particles now (capped by maxParticles), playing or not.
    void Emit(int count);

    float duration = 5.f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.f;
    float startSpeed = 5.f;
    float startSize = 1.f;
    Color startColor = Color::White();
    bool colorOverLifetime = false;
    Color colorOverLifetimeStart = Color::White();
    Color colorOverLifetimeEnd = Color::White();
    float gravityModifier = 0.f;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    ShapeType shapeType = ShapeType::Cone;
    float shapeAngle = 25.f;   // cone: half-angle around the object's +z, degrees
    float shapeRadius = 1.f;   // cone: base radius; sphere: radius
    float rateOverTime = 10.f;  // particles per second
    std::vector<Burst> bursts;
    std::int32_t maxParticles = 1000;
    Material material;

    static constexpr float kGravity = -9.81f;

private:
    float Random01();
    void Simulate(float dt);
    void Spawn();
    void Reserve();
    // Moves every live particle through the logged steps it has not taken yet.
    void Integrate() const;
    // Removes the dead particles kept at the front of particles_.
    void DropDead() const;

    struct MotionStep {
        float dt;
        glm::vec3 gravity;
    };
    // In birth order. The first dead_ have died and wait to be removed: particles mostly die
    // oldest first, and taking them off the front one by one would move all the others each time.
    mutable std::vector<Particle> particles_;
    mutable std::size_t dead_ = 0;
    // Steps [stepBase_, stepBase_ + size) not yet taken by every live particle.
    mutable std::vector<MotionStep> steps_;
    mutable std::uint64_t stepBase_ = 0;
    std::vector<BillboardBuilder::Billboard> billboards_;
    BillboardBuilder builder_;
    Mesh mesh_{"Particles"};
    float cycleTime_ = 0.f;
    float emitDebt_ = 0.f;
    std::size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    std::uint64_t rng_;
};

}  // namespace lapline
