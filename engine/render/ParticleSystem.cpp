#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"

namespace lapline {
namespace {
constexpr float kPi = 3.14159265358979f;
std::uint64_t NextSeed() {
    static std::uint64_t counter = 0x9E3779B97F4A7C15ull;
    counter += 0x9E3779B97F4A7C15ull;
    return counter;
}
}  // namespace

LAPLINE_REGISTER_COMPONENT(ParticleSystem)

ParticleSystem::ParticleSystem() : rng_(NextSeed()) {
    material.lit = false;
    material.vertexColors = true;
    material.transparent = true;
    material.doubleSided = true;
    material.texture = AssetDatabase::Load<Texture>("builtin:dot");
}

void ParticleSystem::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("duration", duration);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startColor", startColor);
    v("colorOverLifetime", colorOverLifetime);
    v("colorOverLifetimeStart", colorOverLifetimeStart);
    v("colorOverLifetimeEnd", colorOverLifetimeEnd);
    v("gravityModifier", gravityModifier);
    v("simulationSpace", simulationSpace);
    v("shapeType", shapeType);
    v("shapeAngle", shapeAngle);
    v("shapeRadius", shapeRadius);
    v("rateOverTime", rateOverTime);
    v("bursts", bursts);
    v("maxParticles", maxParticles);
    v("material", material);
    // Loaded or copied (pooled effects are copied long before they first play): make room now.
    if (v.IsReading()) Reserve();
}

void ParticleSystem::OnEnable() {
    Super::OnEnable();
    Reserve();
    if (playOnAwake) Play();
}

// Room for as many particles as the emission can keep alive at once, and for the motion log
// (its length stays within about twice the frames of a lifetime at 60 frames a second), so
// that a playing effect does not allocate.
void ParticleSystem::Reserve() {
    const float lifetime = std::max(startLifetime, 1e-4f);
    const float cycle = std::max(duration, 0.05f);
    float burst = 0.f;
    for (const Burst& b : bursts) burst += static_cast<float>(std::max(0, b.count));
    const float cycles = loop ? std::ceil(lifetime / cycle) + 1.f : 1.f;
    const float alive = std::max(0.f, rateOverTime) * lifetime + burst * cycles + 8.f;
    particles_.reserve(static_cast<std::size_t>(std::clamp(alive, 0.f, static_cast<float>(std::max(0, maxParticles)))));
    steps_.reserve(static_cast<std::size_t>(std::min(2.f * 60.f * lifetime + 128.f, 4096.f)));
}

void ParticleSystem::OnDisable() {
    Super::OnDisable();
    Stop();
    Clear();
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.f;
    emitDebt_ = 0.f;
    nextBurst_ = 0;
}

void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

float ParticleSystem::Random01() {
    // splitmix64: small, fast and well distributed.
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Spawn() {
    if (particleCount() >= maxParticles) return;
    glm::vec3 pos(0.f), dir(0.f, 0.f, 1.f);
    if (shapeType == ShapeType::Sphere) {
        // Uniform in the ball; moving straight out from the centre.
        glm::vec3 d;
        do {
            d = glm::vec3(Random01(), Random01(), Random01()) * 2.f - 1.f;
        } while (glm::dot(d, d) > 1.f || glm::dot(d, d) < 1e-8f);
        pos = d * shapeRadius;
        dir = glm::normalize(d);
    } else {
        // From a point of the base disc, tilted outwards up to the cone's angle at its rim.
        const float r = std::sqrt(Random01());
        const float a = 2.f * kPi * Random01();
        const glm::vec2 disc(r * std::cos(a), r * std::sin(a));
        pos = glm::vec3(disc * shapeRadius, 0.f);
        const float tilt = glm::radians(std::clamp(shapeAngle, 0.f, 90.f)) * r;
        dir = glm::vec3(std::sin(tilt) * std::cos(a), std::sin(tilt) * std::sin(a), std::cos(tilt));
    }
    Particle p;
    p.age = 0.f;
    p.lifetime = std::max(startLifetime, 1e-4f);
    p.size = startSize;
    p.rotation = 2.f * kPi * Random01();
    p.color = startColor;
    p.step = stepBase_ + steps_.size();  // born after this frame's move
    if (simulationSpace == SimulationSpace::World) {
        const Transform* t = transform();
        p.position = t->TransformPoint(pos);
        p.velocity = t->TransformDirection(dir) * startSpeed;
    } else {
        p.position = pos;
        p.velocity = dir * startSpeed;
    }
    if (dead_ > 0 && particles_.size() == particles_.capacity()) DropDead();  // room without growing
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Simulate(float dt) {
    // Age, move and retire first, so particles born in this step start at age 0.
    glm::vec3 gravity(0.f, kGravity * gravityModifier, 0.f);
    if (simulationSpace == SimulationSpace::Local && gravityModifier != 0.f) {
        gravity = transform()->InverseTransformDirection(gravity);
    }
    if (particleCount() > 0) steps_.push_back({dt, gravity});
    // The dead that lead the live ones join the dead front; those behind a live one are
    // removed at once.
    bool deadBehind = false;
    for (std::size_t i = dead_; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age < p.lifetime) continue;
        if (i == dead_) ++dead_;
        else deadBehind = true;
    }
    if (deadBehind) {
        const auto live = particles_.begin() + static_cast<std::ptrdiff_t>(dead_);
        particles_.erase(std::remove_if(live, particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                         particles_.end());
    }
    if (dead_ > 0 && (dead_ == particles_.size() || (dead_ >= 32 && 2 * dead_ >= particles_.size()))) DropDead();
    // Steps older than the oldest live particle's are needed by none (particles are kept in
    // birth order and integrated together, so the first one has taken the fewest steps).
    if (particles_.empty()) {
        stepBase_ += steps_.size();
        steps_.clear();
    } else if (const std::size_t taken = particles_[dead_].step - stepBase_; taken >= 64 && 2 * taken >= steps_.size()) {
        steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(taken));
        stepBase_ += taken;
    }

    if (!emitting_) {
        // A finished cycle keeps the system playing until its last particle is gone.
        if (playing_ && particleCount() == 0) playing_ = false;
        return;
    }
    // A cycle shorter than a twentieth of a second would fire its bursts many times a frame.
    const float cycle = std::max(duration, 0.05f);
    float remaining = dt;
    while (remaining > 0.f && emitting_) {
        const float step = std::min(remaining, cycle - cycleTime_);
        const float end = cycleTime_ + step;
        emitDebt_ += std::max(0.f, rateOverTime) * step;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        // Bursts due before the end of this step, in time order; each fires once a cycle.
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time < end) {
            Emit(std::max(0, bursts[nextBurst_].count));
            ++nextBurst_;
        }
        cycleTime_ = end;
        remaining -= step;
        if (cycleTime_ >= cycle) {
            if (loop) {
                cycleTime_ = 0.f;
                nextBurst_ = 0;
            } else {
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::DropDead() const {
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(dead_));
    dead_ = 0;
}

void ParticleSystem::Integrate() const {
    const std::uint64_t end = stepBase_ + steps_.size();
    for (std::size_t i = dead_; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        for (std::uint64_t k = p.step; k < end; ++k) {
            const MotionStep& m = steps_[static_cast<std::size_t>(k - stepBase_)];
            p.velocity += m.gravity * m.dt;
            p.position += p.velocity * m.dt;
        }
        p.step = end;
    }
    stepBase_ = end;
    steps_.clear();
}

void ParticleSystem::Update() {
    if (bursts.size() > 1) {
        std::stable_sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
    }
    Simulate(Time::deltaTime());
}

void ParticleSystem::Collect(const View& view, std::vector<RenderFrame::Item>& out) {
    if (particleCount() == 0) return;
    Integrate();
    DropDead();
    const bool local = simulationSpace == SimulationSpace::Local;
    const Transform* t = transform();
    billboards_.clear();
    for (const Particle& p : particles_) {
        Color c = p.color;
        if (colorOverLifetime) c = c * Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, p.age / p.lifetime);
        billboards_.push_back({local ? t->TransformPoint(p.position) : p.position, p.size, p.rotation, c.ToVec4()});
    }
    builder_.Build(billboards_, view.position, view.right, view.up, mesh_);
    out.push_back({&mesh_, 0, &material, glm::mat4(1.f), SortKey()});
}

}  // namespace lapline
