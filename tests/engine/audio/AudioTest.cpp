/*
 * Tests audio from mixer arithmetic up to rendered sound. Mixer volumes, clip decoding and the
 * null backend are checked on their own first. The LoopbackTest fixture then joins a scene, an
 * AudioSystem and an OpenAL loopback device: sources play through the Effects group, Listen steps
 * the system in frames of 1/60 s, and the loudness of the rendered blocks tells whether anything
 * was heard. The system owns the backend, and the scene must be cleared before the system goes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/assets/Asset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/TempFolder.h"

using namespace lapline;

namespace {

// Bed hangs below Music and has no exposed parameter of its own, so its gain can be changed from
// the tests through its parent.
const char* kMixer = R"({
  "groups": [{"name": "Master", "parent": "", "volume": 0},
             {"name": "Music", "parent": "Master", "volume": -6},
             {"name": "Bed", "parent": "Music", "volume": -6},
             {"name": "Effects", "parent": "Master", "volume": 0}],
  "exposedParameters": [{"name": "MusicVolume", "group": "Music"}, {"name": "SfxVolume", "group": "Effects"}]})";

// Uses EXPECT because a function that returns a value cannot use ASSERT. The result may therefore
// be null, which the caller has to check.
std::shared_ptr<AudioMixer> Mixer() {
    ContentErrors errors;
    auto mixer = AudioMixer::FromJson(Json::parse(kMixer), "mixer.json", errors);
    EXPECT_TRUE(mixer) << (errors.errors.empty() ? "" : errors.errors.front());
    return mixer;
}

std::unique_ptr<OpenAlAudioBackend> Loopback() {
    // No sound card is needed, nor should one be looked for.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The last argument of setenv above is 0, so a driver already chosen in the environment is
    // kept. It has to be set before the device is opened here.
    std::string error;
    auto backend = OpenAlAudioBackend::OpenLoopback(error);
    EXPECT_TRUE(backend) << error;
    return backend;
}

// Root mean square of interleaved 16-bit samples, full scale 1.
double Rms(const std::vector<std::int16_t>& s) {
    // Dividing by 32768 maps the lowest sample, -32768, to exactly -1. An empty list counts as
    // silence, which also avoids dividing by zero.
    double sum = 0.0;
    for (std::int16_t x : s) sum += (x / 32768.0) * (x / 32768.0);
    return s.empty() ? 0.0 : std::sqrt(sum / s.size());
}

}  // namespace

TEST(AudioMixerTest, ExposedVolumesInDecibelsSetTheGainsOfTheirGroupAndItsChildren) {
    auto mixer = Mixer();
    ASSERT_TRUE(mixer);
    auto bed = mixer->FindGroup("Bed");
    auto effects = mixer->FindGroup("Effects");
    ASSERT_TRUE(bed && effects);
    // Decibels add up along the parents: -6 for Bed, -6 for Music and 0 for Master make -12 dB, a
    // gain of about 0.25.
    EXPECT_NEAR(mixer->Gain(bed.get()), std::pow(10.f, -12.f / 20.f), 1e-5);
    EXPECT_TRUE(mixer->SetFloat("SfxVolume", -100.f));
    // Exactly 0 is expected, although -100 dB by the formula would still be a gain of 0.00001.
    EXPECT_EQ(mixer->Gain(effects.get()), 0.f);
    EXPECT_TRUE(mixer->SetFloat("SfxVolume", 0.f));
    EXPECT_FLOAT_EQ(mixer->Gain(effects.get()), 1.f);
    // A parent at -100 dB silences its children; at 0 dB they keep their own volume.
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -100.f));
    EXPECT_EQ(mixer->Gain(bed.get()), 0.f);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", 0.f));
    // With Music at 0 dB just Bed's own -6 dB remains, a gain of about 0.5.
    EXPECT_NEAR(mixer->Gain(bed.get()), std::pow(10.f, -6.f / 20.f), 1e-5);
    // Starts at 1 so that the 0 read back must have been written by GetFloat.
    float db = 1.f;
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_EQ(db, 0.f);
    EXPECT_FALSE(mixer->SetFloat("Nope", 0.f));
    EXPECT_FALSE(mixer->FindGroup("Nope"));
}

TEST(AudioMixerTest, BadMixersAreContentErrors) {
    // In order: no groups at all, a first group whose parent does not exist, a parent listed after
    // its child, two groups of one name, and an exposed parameter for an unknown group.
    const char* cases[] = {
        R"({"groups": [], "exposedParameters": []})",
        R"({"groups": [{"name": "Master", "parent": "Other", "volume": 0}], "exposedParameters": []})",
        R"({"groups": [{"name": "Master", "parent": "", "volume": 0}, {"name": "A", "parent": "B", "volume": 0},
                       {"name": "B", "parent": "Master", "volume": 0}], "exposedParameters": []})",
        R"({"groups": [{"name": "Master", "parent": "", "volume": 0}, {"name": "Master", "parent": "Master", "volume": 0}],
            "exposedParameters": []})",
        R"({"groups": [{"name": "Master", "parent": "", "volume": 0}], "exposedParameters": [{"name": "V", "group": "X"}]})",
    };
    for (const char* c : cases) {
        ContentErrors errors;
        EXPECT_FALSE(AudioMixer::FromJson(Json::parse(c), "m.json", errors)) << c;
        EXPECT_FALSE(errors.ok()) << c;
    }
}

TEST(AudioClipTest, OggAndWavFilesDecode) {
    auto coin = AssetDatabase::Load<AudioClip>("audio/Coin.ogg");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->name(), "Coin");
    EXPECT_EQ(coin->channels(), 1);
    EXPECT_EQ(coin->frequency(), 44100);
    EXPECT_NEAR(coin->length(), 0.45f, 0.01f);
    // A decoder could return the right length filled with silence; the loudness rules that out.
    EXPECT_GT(Rms(coin->samples()), 0.05);

    TempFolder dir;
    // Eight values are four stereo frames. Both ends of the 16-bit range are included, where a
    // conversion would wrap or clip.
    const std::vector<std::int16_t> samples{0, 1000, -1000, 32767, -32768, 5, -5, 0};
    {
        // The inner scope ends the writer's life before the file is read back.
        WavWriter w;
        ASSERT_TRUE(w.Open(dir / "tick.wav", 2, 22050));
        w.Write(samples);
        ASSERT_TRUE(w.Close());
    }
    std::string error;
    auto tick = AudioClip::LoadFile(dir / "tick.wav", error);
    ASSERT_TRUE(tick) << error;
    EXPECT_EQ(tick->name(), "tick");
    EXPECT_EQ(tick->channels(), 2);
    EXPECT_EQ(tick->frequency(), 22050);
    // The WAV file stores the 16-bit samples as they are, so they must come back unchanged, not
    // just nearly.
    EXPECT_EQ(tick->samples(), samples);

    ASSERT_TRUE(SafeFile::WriteAtomic(dir / "bad.ogg", "not a sound"));
    EXPECT_FALSE(AudioClip::LoadFile(dir / "bad.ogg", error));
    // Covers a path where no file was written, after one whose content is no sound. Both give
    // null, not an empty clip.
    EXPECT_FALSE(AudioClip::LoadFile(dir / "missing.wav", error));
    EXPECT_FALSE(AudioClip::LoadFile(dir / "tick.txt", error));
}

// Ogg files are decoded on worker threads while loading goes on: clips decoded side by side give
// the samples of one decoded alone, a clip freed before anything asked for its samples is let go
// cleanly, and a file whose audio pages are garbage loads (its header is sound) and is empty.
TEST(AudioClipTest, OggClipsDecodeBesideTheLoadingAndWaitWhenFirstNeeded) {
    const std::string coinPath = ContentDir::Resolve("audio/Coin.ogg");
    std::string error;
    auto alone = AudioClip::LoadFile(coinPath, error);
    ASSERT_TRUE(alone) << error;
    // Asking for the samples waits for the decoding to finish, so this copy is complete before the
    // other clips start.
    const std::vector<std::int16_t> reference = alone->samples();
    ASSERT_FALSE(reference.empty());

    std::vector<std::shared_ptr<AudioClip>> together;
    // Coin is loaded twice, with other files between. LoadFile is used because the asset database
    // would hand out one cached clip for both.
    for (const char* name : {"audio/Coin.ogg", "audio/Crash.ogg", "audio/Coin.ogg", "audio/Boost.ogg"}) {
        together.push_back(AudioClip::LoadFile(ContentDir::Resolve(name), error));
        ASSERT_TRUE(together.back()) << error;
    }
    AudioClip::LoadFile(coinPath, error).reset();  // freed while still decoding
    EXPECT_EQ(together[0]->samples(), reference);
    EXPECT_EQ(together[2]->samples(), reference);
    EXPECT_GT(together[1]->samplesPerChannel(), 0u);

    // The header intact, the audio pages after it torn away and replaced by garbage.
    std::string bytes;
    ASSERT_TRUE(SafeFile::ReadAll(coinPath, bytes));
    TempFolder dir;
    std::string torn = bytes.substr(0, 4200);
    // The filler follows a fixed formula, so the same bytes are written on each run and a failure
    // can be repeated.
    for (std::size_t i = 0; i < 6000; ++i) torn.push_back(static_cast<char>((i * 7919u + 13u) & 0xFF));
    ASSERT_TRUE(SafeFile::WriteAtomic(dir / "torn.ogg", torn));
    // Capturing starts before the load, so messages from the decoding are counted too.
    LogCapture log;
    auto damaged = AudioClip::LoadFile(dir / "torn.ogg", error);
    ASSERT_TRUE(damaged) << "the header is read at load: " << error;
    EXPECT_TRUE(damaged->samples().empty()) << "garbage pages are skipped, as players do";
    EXPECT_EQ(damaged->length(), 0.f);
    // Checked after samples() has waited for the decoding; earlier, the count could miss an error
    // still to come.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(NullAudioBackendTest, VoicesEndWithTheirBufferAtTheirPitchUnlessTheyLoop) {
    NullAudioBackend b;
    // 48000 mono samples at 48000 Hz last exactly 1 s.
    const std::vector<std::int16_t> second(48000, 0);
    const AudioBufferId buf = b.CreateBuffer({second, 1, 48000});
    const AudioVoiceId once = b.CreateVoice(), fast = b.CreateVoice(), looped = b.CreateVoice();
    b.Play(once, buf, {});
    // The second value is the pitch. At 2 the buffer is used up twice as fast and lasts 0.5 s.
    b.Play(fast, buf, {1.f, 2.f, false});
    b.Play(looped, buf, {1.f, 1.f, true});
    // Time moves only through Advance, so no real waiting is involved. 0.6 s lies past the end of
    // the fast voice and before the end of the normal one.
    b.Advance(0.6);
    EXPECT_TRUE(b.IsPlaying(once));
    EXPECT_FALSE(b.IsPlaying(fast));
    // 1.2 s in total is past the 1 s buffer, so the plain voice has ended while the looped one has
    // wrapped around.
    b.Advance(0.6);
    EXPECT_FALSE(b.IsPlaying(once));
    EXPECT_TRUE(b.IsPlaying(looped));
    b.Stop(looped);
    EXPECT_FALSE(b.IsPlaying(looped));
}

// The loopback device mixes real clips through the scene's sources, listener and mixer groups.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = Loopback();
        ASSERT_TRUE(backend);
        // Taken before the move below, after which the system owns the backend. The pointer is
        // good until TearDown resets the system.
        loopback = backend.get();
        system = std::make_unique<AudioSystem>(std::move(backend));
        listener = GameObject::Create("Ears", &scene)->AddComponent<AudioListener>();
        mixer = Mixer();
    }
    void TearDown() override {
        // The sources and the listener go while the system still exists. Left to the destructors,
        // the system would be destroyed before the scene, because members are destroyed in reverse
        // order.
        scene.Clear();
        system.reset();
    }
    AudioSource* Source(const std::string& clip, bool loop) {
        auto* s = GameObject::Create("Source", &scene)->AddComponent<AudioSource>();
        // Leaves the start to the test's own call of Play.
        s->playOnAwake = false;
        s->clip = AssetDatabase::Load<AudioClip>(clip);
        s->loop = loop;
        // The Effects group is what "SfxVolume" controls, so the tests can mute this source
        // through the mixer.
        s->outputAudioMixerGroup = mixer->FindGroup("Effects");
        return s;
    }
    // The RMS of the next `seconds` of output in frames of 1/60 s, leaving out the first frame:
    // the library ramps a change of gain over it.
    double Listen(double seconds) {
        std::vector<std::int16_t> all;
        // Rounding to the nearest count keeps a product that falls just below a whole number from
        // losing a frame. 0.2 s gives 12 frames, of which 11 are measured.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            system->Step(1.0 / 60.0);
            if (i > 0) all.insert(all.end(), loopback->lastBlock().begin(), loopback->lastBlock().end());
        }
        return Rms(all);
    }

    Scene scene{"audio"};
    std::unique_ptr<AudioSystem> system;
    OpenAlAudioBackend* loopback = nullptr;
    AudioListener* listener = nullptr;
    std::shared_ptr<AudioMixer> mixer;
};

TEST_F(LoopbackTest, APlayingSourceIsHeardUntilItsClipEnds) {
    AudioSource* coin = Source("audio/Coin.ogg", false);
    coin->Play();
    EXPECT_TRUE(coin->isPlaying());
    EXPECT_GT(Listen(0.2), 0.02);
    EXPECT_TRUE(coin->isPlaying());
    // Called for its effect on time: 0.2 s and 0.3 s together pass the end of the 0.45 s coin.
    Listen(0.3);
    EXPECT_FALSE(coin->isPlaying());
    EXPECT_EQ(Listen(0.1), 0.0);
    // Each frame's duration became exactly that many samples.
    EXPECT_EQ(loopback->framesRendered(), 36u * 800u);
    EXPECT_EQ(loopback->clippedSamples(), 0u);
}

// Uses a looping clip, so silence can come from the mute being tested but not from the clip
// running out.
TEST_F(LoopbackTest, AGroupAt100DecibelsDownOrADisabledListenerHearsNothing) {
    AudioSource* engine = Source("audio/EngineLoop.ogg", true);
    engine->Play();
    EXPECT_GT(Listen(0.2), 0.02);
    mixer->SetFloat("SfxVolume", -100.f);
    // Exact silence can be expected because Listen leaves out the first frame, in which the gain
    // is still falling.
    EXPECT_EQ(Listen(0.2), 0.0);
    mixer->SetFloat("SfxVolume", 0.f);
    EXPECT_GT(Listen(0.2), 0.02);
    listener->SetEnabled(false);
    EXPECT_EQ(Listen(0.2), 0.0);
    // A disabled listener silences the output without stopping the source, whereas deactivating
    // the source's own object below does stop it.
    EXPECT_TRUE(engine->isPlaying());
    listener->SetEnabled(true);
    engine->gameObject()->SetActive(false);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_EQ(Listen(0.2), 0.0);
}

TEST_F(LoopbackTest, RecordsWhatItMixesIntoAWavFile) {
    TempFolder dir;
    // Recording starts before the first step, so the length of the file matches the time listened.
    ASSERT_TRUE(loopback->RecordTo(dir / "out.wav"));
    Source("audio/EngineLoop.ogg", true)->Play();
    Listen(0.5);
    // The recording is finished before the file is opened for reading.
    ASSERT_TRUE(loopback->FinishRecording());
    std::string error;
    auto recorded = AudioClip::LoadFile(dir / "out.wav", error);
    ASSERT_TRUE(recorded) << error;
    EXPECT_EQ(recorded->channels(), 2);
    EXPECT_EQ(recorded->frequency(), 48000);
    // 0.5 s are 30 frames of 800 samples, 24000 for each of the two channels. The frame that
    // Listen leaves out of its measurement is still recorded.
    EXPECT_EQ(recorded->samplesPerChannel(), 24000u);
    EXPECT_GT(Rms(recorded->samples()), 0.02);
}
