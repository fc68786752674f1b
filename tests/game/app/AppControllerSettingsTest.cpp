/*
 * Runs AppSettings over a real SavedDataController in a temporary data folder and checks both
 * directions: what player.json holds is applied at creation to VibrationManager's flag and the
 * mixer's parameters, and a change made through the setters reaches them and the file. A test that
 * needs an older record writes player.json before calling Create, because the record is read when
 * the object wakes. The folder override and the vibration flag are static state, so the fixture
 * sets and restores them around each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/TempFolder.h"
#include "game/app/AppSettings.h"
#include "game/app/SavedDataController.h"
#include "engine/audio/AudioMixer.h"
#include "toolkit/audio/AudioManager.h"
#include "toolkit/vibration/VibrationManager.h"

using namespace lapline;

namespace {

// The settings owner over a saved record in a fresh data folder.
class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataDir::SetOverride(data.Path());
        VibrationManager::Enabled = true;
    }
    void TearDown() override {
        // The components go while the override still points at the temporary folder.
        scene.Clear();
        DataDir::SetOverride("");
        VibrationManager::Enabled = true;
    }
    // The object stays inactive while its references are filled in, so the components wake at
    // SetActive(true) with the record and the audio manager already in place. With a null audio
    // the settings are still stored and saved.
    AppSettings* Create(AudioManager* audio = nullptr) {
        GameObject* go = GameObject::Create("App", &scene);
        go->SetActive(false);
        saved = go->AddComponent<SavedDataController>();
        auto* settings = go->AddComponent<AppSettings>();
        settings->savedDataController = saved;
        settings->audioManager = audio;
        go->SetActive(true);
        return settings;
    }
    std::string RecordFile() { return data.Read("player.json"); }
    // An audio manager over a mixer of its own, both groups on.
    AudioManager* Audio() {
        ContentErrors errors;
        mixer = AudioMixer::FromJson(Json::parse(R"({"groups": [{"name": "Master", "parent": "", "volume": 0},
            {"name": "Music", "parent": "Master", "volume": 0}, {"name": "Effects", "parent": "Master", "volume": 0}],
            "exposedParameters": [{"name": "M", "group": "Music"}, {"name": "S", "group": "Effects"}]})"), "mixer.json", errors);
        auto* audio = GameObject::Create("Audio", &scene)->AddComponent<AudioManager>();
        audio->mixer = mixer;
        // These must match the names under exposedParameters above, M for Music and S for Effects.
        audio->musicVolumeParamName = "M";
        audio->sfxVolumeParamName = "S";
        return audio;
    }
    // The two groups' parameters, music then effects.
    std::pair<float, float> Groups() {
        // 1 is neither the on value 0 nor the off value -100, so a parameter that was not read
        // cannot pass for either.
        std::pair<float, float> p{1.f, 1.f};
        EXPECT_TRUE(mixer->GetFloat("M", p.first));
        EXPECT_TRUE(mixer->GetFloat("S", p.second));
        return p;
    }
    std::shared_ptr<AudioMixer> mixer;

    TempFolder data;
    Scene scene{"settings"};
    SavedDataController* saved = nullptr;
};

TEST_F(AppSettingsTest, FreshRecordIsWrittenAtCreationWithVibrationOnAndAudioOff) {
    // Starts from the opposite value, so the true below can only come from Create applying the
    // fresh record.
    VibrationManager::Enabled = false;
    AppSettings* settings = Create();
    EXPECT_EQ(RecordFile(), R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":false})");
    EXPECT_TRUE(VibrationManager::Enabled);
    EXPECT_TRUE(settings->VibrationsEnabled());
    EXPECT_FALSE(settings->AudioEnabled());
    EXPECT_EQ(AppSettings::Instance(), settings);
}

TEST_F(AppSettingsTest, SavedVibrationOffIsAppliedAtCreation) {
    // The temporary stream closes at the end of this statement, so the whole record is in the file
    // before Create reads it.
    std::ofstream(data / "player.json") << R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":false,"audioEnabled":true})";
    AppSettings* settings = Create();
    EXPECT_FALSE(VibrationManager::Enabled);
    EXPECT_TRUE(settings->AudioEnabled());
}

TEST_F(AppSettingsTest, EveryChangeIsAppliedStoredAndSaved) {
    AppSettings* settings = Create();
    int saves = 0;
    // Subscribed after Create, so the write made at creation is not counted and the two setters
    // give exactly 2.
    saved->onStoredPlayerDataUpdated += [&] { ++saves; };
    settings->SetVibrationsEnabled(false);
    EXPECT_FALSE(VibrationManager::Enabled);
    settings->SetAudioEnabled(true);  // no audio facade: stored and saved all the same
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(RecordFile(), R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":false,"audioEnabled":true})");
    EXPECT_FALSE(settings->VibrationsEnabled());
    EXPECT_TRUE(settings->AudioEnabled());
}

TEST_F(AppSettingsTest, TheStoredAudioSettingIsAppliedAtCreationAndOnEveryChange) {
    using Pair = std::pair<float, float>;
    // A fresh record: a new player starts silent.
    AppSettings* settings = Create(Audio());
    EXPECT_EQ(Groups(), Pair(-100.f, -100.f));
    settings->SetAudioEnabled(true);
    EXPECT_EQ(Groups(), Pair(0.f, 0.f));
    EXPECT_EQ(RecordFile(), R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":true})");
    settings->SetAudioEnabled(false);
    EXPECT_EQ(Groups(), Pair(-100.f, -100.f));
    // The first owner and its record go, so the second Create has to take its values from the
    // file.
    scene.Clear();
    SafeFile::Flush();  // the last save is on disk before the file is replaced by other means
    // The next start reads it back.
    std::ofstream(data / "player.json") << R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":true})";
    Create(Audio());
    EXPECT_EQ(Groups(), Pair(0.f, 0.f));
}

TEST_F(AppSettingsTest, WithoutASavedRecordTheDefaultsHoldAndTheErrorIsLogged) {
    // The capture starts before the component exists, so errors logged while it wakes count too.
    LogCapture log;
    auto* settings = GameObject::Create("Lone", &scene)->AddComponent<AppSettings>();
    EXPECT_TRUE(settings->VibrationsEnabled());
    EXPECT_FALSE(settings->AudioEnabled());
    settings->SetAudioEnabled(true);
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(SafeFile::Exists(data / "player.json"));
}

}  // namespace
