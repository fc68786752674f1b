/*
 * Checks that DelayedDestroy gives a pooled copy back to its pool once its delay is over, and
 * destroys an object that has no pool. Run steps the engine in frames of 0.05 s, and the tests
 * look shortly before and shortly after the delay, so they don't depend on the exact frame.
 */
#include "PoolTestSupport.h"

#include "toolkit/pooling/DelayedDestroy.h"

using namespace lapline;

namespace {
const glm::quat kIdentity(1.f, 0.f, 0.f, 0.f);

class DelayedDestroyTest : public PoolSceneTest {
protected:
    GameObject* EffectTemplate(bool unscaled) {
        return Template(std::string(R"({"name":"Puff","components":[{"type":"PooledObject"},
                          {"type":"DelayedDestroy","delay":0.5,"unscaledTime":)") +
                        (unscaled ? "true" : "false") + "}]}");
    }
    void Run(float seconds) {
        // The small margin absorbs rounding in the summed time: Run(0.4f) makes 8 frames, not a
        // ninth.
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.05f) Frame(0.05f);
    }
};
}  // namespace

TEST_F(DelayedDestroyTest, PooledCopyGoesBackAfterItsDelayAndCountsItAgainWhenReused) {
    StartManager();
    GameObject* puff = EffectTemplate(false);
    GameObject* a = PoolsManager::InstantiatePrefab(puff, nullptr, {}, kIdentity, true);
    Run(0.4f);
    EXPECT_TRUE(Pooled(a).Used());
    // Now 0.6 s in, past the delay of 0.5 s.
    Run(0.2f);
    EXPECT_FALSE(Pooled(a).Used());

    // Reused at once: the full delay counts again, not what was left over.
    Run(1.f);
    EXPECT_EQ(PoolsManager::InstantiatePrefab(puff, nullptr, {}, kIdentity, true), a);
    Run(0.4f);
    EXPECT_TRUE(Pooled(a).Used());
    Run(0.2f);
    EXPECT_FALSE(Pooled(a).Used());
    EXPECT_EQ(PoolOf(puff).totalObjectsCount, 1);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(DelayedDestroyTest, UnscaledDelayRunsWhileTheGameIsPausedAndScaledDoesNot) {
    StartManager();
    GameObject* scaled = PoolsManager::InstantiatePrefab(EffectTemplate(false), nullptr, {}, kIdentity, true);
    GameObject* real = PoolsManager::InstantiatePrefab(EffectTemplate(true), nullptr, {}, kIdentity, true);
    // At scale zero the frames still pass 1 s of unscaled time, but no game time.
    Time::SetTimeScale(0.f);
    Run(1.f);
    Time::SetTimeScale(1.f);
    EXPECT_TRUE(Pooled(scaled).Used());
    EXPECT_FALSE(Pooled(real).Used());
}

TEST_F(DelayedDestroyTest, ObjectThatIsNotPooledIsDestroyed) {
    GameObject* smoke = GameObject::Create("Smoke", &scene);
    smoke->AddComponent<DelayedDestroy>()->delay = 0.2f;
    // The Ref turns false once the object is destroyed, where a raw pointer would dangle.
    Ref<GameObject> ref = smoke;
    Run(0.1f);
    EXPECT_TRUE(ref);
    Run(0.2f);
    EXPECT_FALSE(ref);
}
