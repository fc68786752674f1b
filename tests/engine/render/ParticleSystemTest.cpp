/*
 * Runs particle systems in a scene stepped by an engine and checks when they start, how many
 * particles live, how they move and when they die. The tests build systems with Make, set their
 * fields, start them by activation, Play or Emit, and then advance engine frames, mostly of 1/60
 * s. particleCount gives the number of live particles, while particles gives their state with the
 * motion brought up to date. Two tests compare a system's particles one by one with a reference: a
 * twin that is read every frame, or a plain model kept beside it.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace lapline {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // The clock is static state, so time from an earlier test would otherwise carry over into this
    // one.
    void SetUp() override { Time::Reset(); }
    // Adds the component while the object is inactive, so that playOnAwake and the other fields
    // are set before activation acts on them. With a rate of zero, the only particles are those a
    // test asks for through a rate, bursts or Emit.
    ParticleSystem* Make(bool playOnAwake = false) {
        GameObject* go = GameObject::Create("Fx", &scene_);
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->rateOverTime = 0.f;
        ps->startLifetime = 1.f;
        go->SetActive(true);
        return ps;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Frame(1.f / 60.f);
    }
    // Must stay declared before engine_, which takes it in its initialiser: members are built in
    // declaration order and destroyed in reverse.
    Scene scene_{"fx"};
    Engine engine_{scene_};
};

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWhenTheObjectIsActivated) {
    ParticleSystem* idle = Make(false);
    ParticleSystem* awake = Make(true);
    EXPECT_FALSE(idle->isPlaying());
    EXPECT_TRUE(awake->isPlaying());
    // Deactivation stops the system, and activating it again starts it afresh because playOnAwake
    // is still set.
    awake->gameObject()->SetActive(false);
    EXPECT_FALSE(awake->isPlaying());
    awake->gameObject()->SetActive(true);
    EXPECT_TRUE(awake->isPlaying());
}

TEST_F(ParticleSystemTest, EmissionRateBurstsAndTheParticleCap) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 30.f;
    ps->startLifetime = 10.f;
    // Listed out of time order on purpose: the burst at 0 must fire in the first frame although a
    // later one stands before it. The 10 s lifetime keeps deaths out of the counts.
    ps->bursts = {{0.5f, 20}, {0.f, 5}};
    ps->Play();
    Frames(1);
    // One frame at 30 per second makes 30/60 = 0.5 of a particle, which is not yet a whole one.
    EXPECT_EQ(ps->particleCount(), 5);  // the burst at 0, and not yet one from the rate
    Frames(59);                         // one second
    EXPECT_NEAR(ps->particleCount(), 5 + 20 + 30, 1);

    ParticleSystem* capped = Make();
    capped->maxParticles = 7;
    capped->bursts = {{0.f, 100}};
    capped->Play();
    Frames(1);
    EXPECT_EQ(capped->particleCount(), 7);
}

TEST_F(ParticleSystemTest, LoopingRepeatsBurstsWhileAOneShotEndsWhenItsParticlesDie) {
    ParticleSystem* looping = Make();
    ParticleSystem* once = Make();
    for (ParticleSystem* ps : {looping, once}) {
        ps->duration = 0.5f;
        ps->startLifetime = 0.25f;
        // Particles of a burst at 0.1 s are dead by about 0.35 s, before the next cycle's burst at
        // 0.6 s. The count therefore falls to zero in between, and a rise in it marks exactly one
        // burst.
        ps->bursts = {{0.1f, 3}};
        ps->Play();
    }
    once->loop = false;
    int loopingBursts = 0, onceBursts = 0, lastL = 0, lastO = 0;
    for (int f = 0; f < 90; ++f) {  // 1.5 s: three cycles
        Frames(1);
        if (looping->particleCount() > lastL) ++loopingBursts;
        if (once->particleCount() > lastO) ++onceBursts;
        lastL = looping->particleCount();
        lastO = once->particleCount();
    }
    EXPECT_EQ(loopingBursts, 3);
    EXPECT_EQ(onceBursts, 1);
    EXPECT_TRUE(looping->isPlaying());
    // A one-shot stops by itself, without a call to Stop: its 0.5 s are over and its last particle
    // died long before 1.5 s.
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopLetsParticlesRunOutAndClearRemovesThem) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 60.f;
    ps->startLifetime = 0.5f;
    ps->Play();
    Frames(30);
    const int alive = ps->particleCount();
    EXPECT_GT(alive, 20);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    Frames(1);
    EXPECT_LE(ps->particleCount(), alive);
    EXPECT_GT(ps->particleCount(), 0);
    // With the frame above this makes 32 frames, about 0.53 s since Stop, so even the youngest
    // particle has passed its 0.5 s.
    Frames(31);
    EXPECT_EQ(ps->particleCount(), 0);  // all older than their lifetime
    ps->Play();
    Frames(10);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, GravityAndSimulationSpace) {
    ParticleSystem* world = Make();
    ParticleSystem* local = Make();
    for (ParticleSystem* ps : {world, local}) {
        // No speed and no radius: particles are born at rest on the emitter's origin, so gravity
        // alone moves them.
        ps->startSpeed = 0.f;
        ps->shapeRadius = 0.f;
        ps->startLifetime = 5.f;
        ps->gravityModifier = 2.f;
        ps->Play();
    }
    world->simulationSpace = ParticleSystem::SimulationSpace::World;
    world->Emit(1);
    local->Emit(1);
    // Move both emitters away; world particles stay behind, local ones travel along.
    world->transform()->SetPosition({100.f, 0.f, 0.f});
    local->transform()->SetPosition({100.f, 0.f, 0.f});
    Frames(60);
    const auto& wp = world->particles().front();
    // After 60 frames, one second, the speed is modifier × gravity × time; the tolerance allows
    // for the way the steps are summed.
    EXPECT_NEAR(wp.velocity.y, 2.f * ParticleSystem::kGravity * 1.f, 0.05f);
    EXPECT_NEAR(wp.position.x, 0.f, 1e-4f);
    std::vector<RenderFrame::Item> items;
    local->Collect({}, items);
    ASSERT_EQ(items.size(), 1u);
    // The collected mesh is already in world coordinates, so a local particle shows up at the
    // moved emitter.
    EXPECT_NEAR(items[0].mesh->bounds().center.x, 100.f, 1e-3f);
}

// Motion is integrated only when particles are looked at; looking every frame or only at the end
// gives exactly the same particles, with uneven frames, gravity, and a turning local emitter.
TEST_F(ParticleSystemTest, ParticlesLookedAtLateAreWhereFrameByFrameMotionPutsThem) {
    for (const auto space : {ParticleSystem::SimulationSpace::World, ParticleSystem::SimulationSpace::Local}) {
        ParticleSystem* watched = Make();
        ParticleSystem* unseen = Make();
        for (ParticleSystem* ps : {watched, unseen}) {
            ps->simulationSpace = space;
            ps->shapeRadius = 0.f;  // every particle leaves along +z: the same in both systems
            ps->shapeAngle = 0.f;
            ps->startSpeed = 4.f;
            ps->startLifetime = 1.5f;
            ps->rateOverTime = 40.f;
            ps->gravityModifier = 0.7f;
            ps->Play();
        }
        for (int f = 0; f < 150; ++f) {
            const glm::quat turn = glm::angleAxis(0.03f * f, glm::normalize(glm::vec3(1.f, 0.5f, 0.f)));
            for (ParticleSystem* ps : {watched, unseen}) {
                ps->transform()->SetPositionAndRotation({0.2f * f, 0.f, 0.f}, turn);
            }
            engine_.Frame(f % 3 == 0 ? 1.f / 30.f : 1.f / 90.f);
            // This call is what makes the watched system integrate in every frame; the other one
            // is not asked for its particles until the loop is over. The run lasts about 2.8 s
            // against a 1.5 s lifetime, so deaths are covered too.
            ASSERT_FALSE(watched->particles().empty());
        }
        ASSERT_EQ(watched->particleCount(), unseen->particleCount());
        const auto& a = watched->particles();
        const auto& b = unseen->particles();
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Compared without tolerance: late motion has to repeat the same steps, with each
            // frame's own length, to round the same way.
            EXPECT_EQ(a[i].position, b[i].position) << i;
            EXPECT_EQ(a[i].velocity, b[i].velocity) << i;
            EXPECT_EQ(a[i].age, b[i].age) << i;
        }
    }
}

// Particles die oldest first as a rule, but not always (the lifetime may change between births);
// either way the live ones, their order and the cap are as if every dead one left at once.
TEST_F(ParticleSystemTest, DeathsInAndOutOfBirthOrderLeaveTheLiveOnesInOrder) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 45;
    // The reference: it ages each particle and erases the dead in the same frame, keeping birth
    // order.
    struct Model { float age, lifetime; };
    std::vector<Model> model;
    const float dt = 1.f / 60.f;
    const float lifetimes[] = {0.5f, 0.5f, 0.5f, 0.1f, 0.5f, 0.9f, 0.2f};
    for (int f = 0; f < 400; ++f) {
        // Long stretches of one lifetime (deaths in birth order), then a mix.
        const float lifetime = f < 150 ? 0.4f : lifetimes[f % 7];
        ps->startLifetime = lifetime;
        const int n = f % 50 < 30 ? 2 : 0;
        ps->Emit(n);
        // Particles over the cap are dropped, not queued. At a 0.4 s lifetime the 23rd frame of
        // emission finds 44 alive, so just one of its two fits under 45.
        for (int i = 0; i < n && static_cast<int>(model.size()) < ps->maxParticles; ++i) model.push_back({0.f, lifetime});
        engine_.Frame(dt);
        for (Model& m : model) m.age += dt;
        std::erase_if(model, [](const Model& m) { return m.age >= m.lifetime; });
        ASSERT_EQ(ps->particleCount(), static_cast<int>(model.size())) << f;
        if (f % 23 == 0 || f == 399) {  // looked at now and then only: that tidies the list
            const auto& live = ps->particles();
            ASSERT_EQ(live.size(), model.size()) << f;
            for (std::size_t i = 0; i < live.size(); ++i) {
                EXPECT_EQ(live[i].age, model[i].age) << f << " " << i;
                EXPECT_EQ(live[i].lifetime, model[i].lifetime) << f << " " << i;
            }
        }
    }
}

TEST_F(ParticleSystemTest, EmittingDoesNotDisturbTheEnginesRandomSequence) {
    Random::InitState(42);
    // A braced list is evaluated from left to right, so these are the first three values after the
    // seed, in order.
    const float expected[3] = {Random::value(), Random::value(), Random::value()};
    Random::InitState(42);
    ParticleSystem* ps = Make();
    ps->shapeType = ParticleSystem::ShapeType::Sphere;
    ps->Emit(200);
    for (float e : expected) EXPECT_EQ(Random::value(), e);
    // Sphere shape: inside the radius, moving straight out from the centre.
    for (const auto& p : ps->particles()) {
        // No frame has run since Emit, so these are still the positions at birth.
        EXPECT_LE(glm::length(p.position), ps->shapeRadius + 1e-5f);
        EXPECT_NEAR(glm::dot(glm::normalize(p.position), glm::normalize(p.velocity)), 1.f, 1e-4f);
    }
}

}  // namespace
}  // namespace lapline
