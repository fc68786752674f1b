/*
 * Checks how the manager switches mixer groups and the listener on and off, and how music passes
 * from one source to another, at once or in a cross fade. The tests hand sources to the manager,
 * run frames of 1/60 s and then read volumes and playing states straight from the sources. A fade
 * advances only with those frames and with the game's time scale, so the frame counts in the tests
 * are its clock. The source being faded in is the current music from the start of the fade, which
 * decides what a later call stops.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "toolkit/audio/AudioManager.h"

using namespace lapline;

namespace {

// A scene with a mixer, a listener, three looping music sources and the manager, driven frame by
// frame on the silent back end (which keeps what plays and for how long).
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        engine.AddSystem(&audio);
        ContentErrors errors;
        // Exposed parameters are how the manager reaches a group's volume, so the names here have
        // to match the two parameter names given to the manager below.
        mixer = AudioMixer::FromJson(Json::parse(R"({
            "groups": [{"name": "Master", "parent": "", "volume": 0}, {"name": "Music", "parent": "Master", "volume": 0},
                       {"name": "Effects", "parent": "Master", "volume": 0}],
            "exposedParameters": [{"name": "MusicVolume", "group": "Music"}, {"name": "SfxVolume", "group": "Effects"}]})"),
                                     "mixer.json", errors);
        ASSERT_TRUE(mixer);
        listener = GameObject::Create("Ears", &scene)->AddComponent<AudioListener>();
        manager = GameObject::Create("Audio", &scene)->AddComponent<AudioManager>();
        manager->mixer = mixer;
        manager->listener = listener;
        manager->sfxVolumeParamName = "SfxVolume";
        manager->musicVolumeParamName = "MusicVolume";
        m = Music("M");
        a = Music("A");
        b = Music("B");
    }
    // The sources go while the audio system still exists. Time is shared by all tests, and one of
    // them stops it, so it is reset here as well.
    void TearDown() override {
        scene.Clear();
        Time::Reset();
    }
    // The clip is one second long (48000 samples at 48000 Hz). It loops, so within the longer
    // tests a source falls silent only because the manager stopped it.
    AudioSource* Music(const char* name) {
        auto* s = GameObject::Create(name, &scene)->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->loop = true;
        s->clip = AudioClip::FromSamples(name, std::vector<std::int16_t>(48000, 100), 1, 48000);
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }
    // Starts from 1, which no test expects, so an unknown parameter can't pass for a group at 0 or
    // -100 dB.
    float Param(const char* name) {
        float v = 1.f;
        EXPECT_TRUE(mixer->GetFloat(name, v));
        return v;
    }

    Scene scene{"audio"};
    Engine engine{scene};
    AudioSystem audio{std::make_unique<NullAudioBackend>()};
    std::shared_ptr<AudioMixer> mixer;
    AudioListener* listener = nullptr;
    AudioManager* manager = nullptr;
    AudioSource *m = nullptr, *a = nullptr, *b = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, GroupsAreSwitchedBetween0And100DecibelsDownAndMasterIsTheListener) {
    // The arguments are master, effects and music in that order: the listener goes off, effects
    // stay at 0 dB and music drops to -100 dB.
    manager->Setup(false, true, false);
    EXPECT_FALSE(listener->enabled());
    EXPECT_EQ(Param("MusicVolume"), -100.f);
    EXPECT_EQ(Param("SfxVolume"), 0.f);
    manager->SetSFXEnabled(false);
    EXPECT_EQ(Param("SfxVolume"), -100.f);
    manager->SetMusicEnabled(true);
    EXPECT_EQ(Param("MusicVolume"), 0.f);
    manager->SetMasterEnabled(true);
    EXPECT_TRUE(listener->enabled());
    // Without a listener the master switch does nothing.
    manager->listener.Reset();
    manager->SetMasterEnabled(false);
    EXPECT_TRUE(listener->enabled());
}

TEST_F(AudioManagerTest, PlayMusicStopsTheCurrentAndPlaysTheNewAtFullVolume) {
    manager->PlayMusic(m);
    // A volume left over from earlier use, to show that PlayMusic raises it to 1 instead of
    // keeping it.
    a->volume = 0.2f;
    manager->PlayMusic(a);
    EXPECT_FALSE(m->isPlaying());
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->volume, 1.f);
    EXPECT_EQ(manager->currentMusicSource.get(), a);
    manager->StopCurrentMusic();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(manager->currentMusicSource);
}

TEST_F(AudioManagerTest, ACrossFadeHandsOverOnGameTimeAndStopsThePreviousSourceAtItsEnd) {
    manager->PlayMusic(m);
    manager->CrossFadeMusic(a, 1.f);
    EXPECT_EQ(manager->currentMusicSource.get(), a);
    // An id of 0 means that no fade is running.
    EXPECT_NE(manager->crossFadeCoroutine, 0u);
    EXPECT_TRUE(a->isPlaying());
    Frames(30);
    // Half of the one-second fade has passed after 30 frames. The tolerance of 0.02 allows for one
    // frame's step, 1/60 or about 0.017.
    EXPECT_NEAR(m->volume, 0.5f, 0.02f);
    EXPECT_NEAR(a->volume, 0.5f, 0.02f);
    // Makes 61 frames in all, one more than the 60 of a full second, so that rounding in the
    // summed time can't leave the fade unfinished.
    Frames(31);
    EXPECT_FALSE(m->isPlaying());
    EXPECT_TRUE(a->isPlaying());
    // The new source keeps the last volume the fade gave it.
    EXPECT_GT(a->volume, 0.95f);
    // The end of the fade doesn't set the volume to exactly 1. A last step at 59/60, for example,
    // leaves about 0.983.
    EXPECT_LT(a->volume, 1.f);
    EXPECT_EQ(manager->crossFadeCoroutine, 0u);
}

TEST_F(AudioManagerTest, ACrossFadeDuringAnotherStopsTheFirstWhereItWas) {
    manager->PlayMusic(m);
    manager->CrossFadeMusic(a, 1.f);
    Frames(30);
    const float mVolume = m->volume;
    manager->CrossFadeMusic(b, 1.f);
    // More than the 60 frames of the second fade, so it has ended by the time of the checks.
    Frames(70);
    // The first fade's previous source is left playing at the volume it had; its new source
    // became the previous source of the second fade and was stopped at its end.
    EXPECT_TRUE(m->isPlaying());
    EXPECT_EQ(m->volume, mVolume);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_EQ(manager->currentMusicSource.get(), b);
}

TEST_F(AudioManagerTest, ACrossFadeHoldsWhileTheGameTimeIsStopped) {
    manager->PlayMusic(m);
    Time::SetTimeScale(0.f);
    manager->CrossFadeMusic(a, 1.f);
    // Two seconds' worth of frames, twice the length of the fade. The volumes stay at their
    // starting values, 1 and 0, because no game time passes.
    Frames(120);
    EXPECT_EQ(m->volume, 1.f);
    EXPECT_EQ(a->volume, 0.f);
    EXPECT_TRUE(m->isPlaying());
    Time::SetTimeScale(1.f);
    Frames(62);
    EXPECT_FALSE(m->isPlaying());
}

TEST_F(AudioManagerTest, ACrossFadeOfNoDurationStopsThePreviousAtOnceAndLeavesTheNewVolume) {
    manager->PlayMusic(m);
    a->volume = 0.3f;
    manager->CrossFadeMusic(a, 0.f);
    EXPECT_FALSE(m->isPlaying());
    EXPECT_TRUE(a->isPlaying());
    // With no duration there is no fade step to write a volume, so the source plays at whatever it
    // had before the call.
    EXPECT_EQ(a->volume, 0.3f);
    EXPECT_EQ(manager->crossFadeCoroutine, 0u);
    // A fade to nothing fades the current music out.
    manager->CrossFadeMusic(nullptr, 0.5f);
    Frames(32);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(manager->currentMusicSource);
}

TEST_F(AudioManagerTest, PlayMusicDuringACrossFadeStopsItWithTheVolumesItSet) {
    manager->PlayMusic(m);
    manager->CrossFadeMusic(a, 1.f);
    Frames(30);
    const float mVolume = m->volume;
    // The current music is a, the target of the fade, so that is the source PlayMusic stops. The
    // fade's previous source, m, is no longer anyone's to stop and plays on at about half volume.
    manager->PlayMusic(b);
    Frames(60);
    EXPECT_EQ(m->volume, mVolume);
    EXPECT_TRUE(m->isPlaying());  // the fade that would have stopped it is gone
    EXPECT_FALSE(a->isPlaying());  // the current music was stopped
    EXPECT_EQ(b->volume, 1.f);
}
