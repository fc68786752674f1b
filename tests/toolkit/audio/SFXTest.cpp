/*
 * Checks the rising pitch of repeated sounds and the life of a played sound, from its creation by
 * SFX::Play to its removal or its return to a pool. Play makes or reuses an object with an
 * SFXInstance and a source, gives it the clip and puts it under the given parent. The frames then
 * advance the playback on a loopback device, and the instance reacts once the clip has ended.
 * Without a PoolsManager in the scene a finished sound is destroyed, and with one it is parked for
 * the next Play. Tests hold the object in a Ref, which turns false once the object is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/assets/Asset.h"
#include "engine/assets/Prefabs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "toolkit/audio/SFX.h"
#include "toolkit/audio/SFXInstance.h"
#include "toolkit/pooling/PoolsManager.h"

using namespace lapline;

// The semitones are the sum of the first count steps of a scale. On the major scale seven steps
// reach 12, and the eighth adds 2 again for 14. One step gives a pitch of 1.06 squared, or 1.1236,
// and no step leaves it at 1. Other scales can end below where they began, as majorScaleLoop does
// with -2 after seven steps.
TEST(SFXInstanceTest, ScalesClimbBySummedStepsAndThePitchBy106PerSemitone) {
    struct Case {
        const std::vector<std::int32_t>* scale;
        int count;
        int semitones;
    };
    const Case cases[] = {
        {&SFXInstance::majorScale, 0, 0},  {&SFXInstance::majorScale, 1, 2},   {&SFXInstance::majorScale, 2, 4},
        {&SFXInstance::majorScale, 3, 5},  {&SFXInstance::majorScale, 4, 7},   {&SFXInstance::majorScale, 5, 9},
        {&SFXInstance::majorScale, 6, 11}, {&SFXInstance::majorScale, 7, 12},  {&SFXInstance::majorScale, 8, 14},
        {&SFXInstance::majorScaleLoop, 7, -2}, {&SFXInstance::majorScaleLoop, 14, -4},
        {&SFXInstance::majorScaleMirrored, 14, 0}, {&SFXInstance::test, 10, 0}, {&SFXInstance::test, 4, 0},
    };
    Scene scene("sfx");
    GameObject* go = GameObject::Create("Coin", &scene);
    auto* source = go->AddComponent<AudioSource>();
    auto* instance = go->AddComponent<SFXInstance>();
    instance->autoDestroyOnEnd = false;
    // The test never assigns audioSource: the instance has taken the source on its own object.
    ASSERT_EQ(instance->audioSource.get(), source);
    for (const Case& c : cases) {
        EXPECT_EQ(SFXInstance::ScaleSemitones(*c.scale, c.count), c.semitones) << c.count;
        instance->RisingPitchShiftingScale(*c.scale, c.count);
        EXPECT_FLOAT_EQ(source->pitch, std::pow(1.06f, static_cast<float>(c.semitones))) << c.count;
    }
    scene.Clear();
}

// Sounds played on real clips through the loopback device, frame by frame.
class SFXTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // Has to come before the device is opened, since OpenAL Soft reads the variable when it
        // starts up. The last argument, 0, keeps a value already set in the environment.
        setenv("ALSOFT_DRIVERS", "null", 0);
        std::string error;
        auto backend = OpenAlAudioBackend::OpenLoopback(error);
        ASSERT_TRUE(backend) << error;
        audio = std::make_unique<AudioSystem>(std::move(backend));
        // The engine gets a plain pointer while the fixture owns the system, which is why TearDown
        // has to remove it before freeing it.
        engine.AddSystem(audio.get());
        GameObject::Create("Ears", &scene)->AddComponent<AudioListener>();
        parent = GameObject::Create("Car", &scene)->transform();
        // Away from the origin, so that a local position of zero shows the sound sits at its
        // parent and not merely at the centre of the scene.
        parent->SetPosition({20.f, 0.f, -4.f});
        coin.clip = AssetDatabase::Load<AudioClip>("audio/Coin.ogg");
        ASSERT_TRUE(coin.clip);
    }
    // The order matters: objects with sources go first, while the audio system is still there, and
    // the system leaves the engine before it is freed. Templates are built without a scene, so
    // they are destroyed one by one here.
    void TearDown() override {
        scene.Clear();
        for (GameObject* t : templates) Scene::DestroyImmediate(t);
        engine.RemoveSystem(audio.get());
        audio.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }

    Scene scene{"sfx"};
    Engine engine{scene};
    std::unique_ptr<AudioSystem> audio;
    Transform* parent = nullptr;
    SFX coin;
    std::vector<GameObject*> templates;
};

TEST_F(SFXTest, APlayedClipIsAnObjectNamedAfterItRemovedOnceItHasPlayed) {
    coin.group = AssetDatabase::Load<AudioMixerGroup>("audio/Mixer.json#Effects");
    ASSERT_TRUE(coin.group);
    SFXInstance* instance = coin.Play(parent);
    ASSERT_NE(instance, nullptr);
    // After the clip has ended, the instance pointer is no longer valid, so the later checks ask
    // this Ref.
    Ref<GameObject> object(instance->gameObject());
    EXPECT_EQ(object->name(), "SFX_Coin");
    EXPECT_EQ(object->transform()->parent(), parent);
    EXPECT_EQ(object->transform()->localPosition(), glm::vec3(0.f));
    ASSERT_TRUE(instance->audioSource);
    EXPECT_EQ(instance->audioSource->spatialBlend, 0.f);
    EXPECT_EQ(instance->audioSource->outputAudioMixerGroup, coin.group);
    EXPECT_TRUE(instance->audioSource->isPlaying());
    Frames(24);  // 0.4 s of the 0.45 s clip
    EXPECT_TRUE(object);
    // Makes 30 frames or 0.5 s, just past the end of the 0.45 s clip.
    Frames(6);
    EXPECT_FALSE(object);
    EXPECT_EQ(parent->childCount(), 0);
}

TEST_F(SFXTest, NothingToPlayGivesNoneAndASwitchedOffSoundGoes) {
    // With neither a clip nor a template there is nothing to build, and Play returns null without
    // touching the parent.
    EXPECT_EQ(SFX{}.Play(parent), nullptr);
    SFXInstance* instance = coin.Play(nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->transform()->parent(), nullptr);
    Ref<GameObject> object(instance->gameObject());
    // Switching the object off ends the sound early: it is removed in the next frame, well before
    // its clip would have ended.
    object->SetActive(false);
    Frames(1);
    EXPECT_FALSE(object);
}

TEST_F(SFXTest, ACustomTemplateIsCopiedAndGetsTheClip) {
    ContentErrors errors;
    // The template has a volume but no clip. The copy must therefore keep 0.5 from here and take
    // its clip from the SFX.
    GameObject* t = Prefabs::FromJson(Json::parse(R"({"name": "Chime", "components": [
        {"type": "AudioSource", "playOnAwake": false, "volume": 0.5},
        {"type": "SFXInstance", "autoDestroyOnEnd": false, "audioSource": {"ref": "", "component": "AudioSource"}}]})"),
                                      "chime", errors);
    ASSERT_TRUE(t) << (errors.errors.empty() ? "" : errors.errors.front());
    templates.push_back(t);
    coin.customPrefab = t->GetComponent<SFXInstance>();
    SFXInstance* instance = coin.Play(parent);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, coin.customPrefab.get());
    EXPECT_EQ(instance->gameObject()->name(), "SFX_Coin");
    ASSERT_TRUE(instance->audioSource);
    // The reference inside the copy must lead to the copy's own source. If it still led to the
    // template's, Play would start the wrong one.
    EXPECT_EQ(instance->audioSource->gameObject(), instance->gameObject());
    EXPECT_EQ(instance->audioSource->volume, 0.5f);
    EXPECT_TRUE(instance->audioSource->isPlaying());
    // It stays once the sound is over: its owner removes it.
    Ref<GameObject> object(instance->gameObject());
    // About 0.67 s, past the end of the clip. The object stays because the template has
    // autoDestroyOnEnd off.
    Frames(40);
    EXPECT_TRUE(object);
    EXPECT_FALSE(instance->audioSource->isPlaying());
    // A template without a clip of its own names the copy after nothing.
    SFX bare;
    bare.customPrefab = coin.customPrefab;
    EXPECT_EQ(bare.Play(parent)->gameObject()->name(), "SFX_noclip");
}

TEST_F(SFXTest, WithAPoolsManagerAPlayedSoundIsGivenBackAndTheNextOneTakesItAfresh) {
    GameObject* pools = GameObject::Create("Pools", &scene);
    // Switched off until poolsContainer is set, so that the manager's creation hooks find it
    // already filled in.
    pools->SetActive(false);
    GameObject* free = GameObject::Create("Free", pools->transform());
    auto* manager = pools->AddComponent<PoolsManager>();
    manager->poolsContainer = free->transform();
    pools->SetActive(true);

    coin.group = AssetDatabase::Load<AudioMixerGroup>("audio/Mixer.json#Effects");
    SFXInstance* first = coin.Play(parent);
    ASSERT_NE(first, nullptr);
    Ref<GameObject> object(first->gameObject());
    EXPECT_EQ(object->name(), "SFX_Coin");
    EXPECT_EQ(object->transform()->parent(), parent);
    EXPECT_TRUE(object->activeInHierarchy());
    EXPECT_TRUE(first->audioSource->isPlaying());
    // Leaves a changed pitch on the instance, so that the check for 1 on the second sound proves a
    // reset.
    first->RisingPitchShiftingSemiTone(5);
    Frames(30);  // the 0.45 s clip has played: back in its pool, not destroyed
    ASSERT_TRUE(object);
    EXPECT_EQ(parent->childCount(), 0);
    EXPECT_EQ(object->transform()->parent(), free->transform());
    EXPECT_FALSE(object->activeSelf());

    // The next sound reuses it, without the previous one's pitch or group.
    SFX other;
    other.clip = AssetDatabase::Load<AudioClip>("audio/Boost.ogg");
    ASSERT_TRUE(other.clip);
    SFXInstance* second = other.Play(parent);
    ASSERT_NE(second, nullptr);
    // The same pointer as before: the parked object was taken out again and no new one was built.
    EXPECT_EQ(second, first);
    EXPECT_EQ(object->name(), "SFX_Boost");
    EXPECT_EQ(object->transform()->parent(), parent);
    EXPECT_EQ(second->audioSource->clip, other.clip);
    // This SFX has no group, so Play has to clear the one the first sound left on the source.
    EXPECT_EQ(second->audioSource->outputAudioMixerGroup, nullptr);
    EXPECT_EQ(second->audioSource->pitch, 1.f);
    EXPECT_TRUE(second->audioSource->isPlaying());

    // Switched off while playing, it goes for good; the pool makes another one next time.
    object->SetActive(false);
    Frames(1);
    EXPECT_FALSE(object);
    SFXInstance* third = coin.Play(parent);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->audioSource->isPlaying());
    // Removed with its parent while playing: no pooled copy is left behind under it.
    Ref<GameObject> thirdObject(third->gameObject());
    // The sound is a child of this object and goes with it. The parent pointer is dead after the
    // next frame, so this step comes last.
    Scene::Destroy(parent->gameObject());
    Frames(1);
    EXPECT_FALSE(thirdObject);
}
