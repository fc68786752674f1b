/*
 * Carries two switches between the saved record and the managers that obey them. AwakeInstance
 * pushes the stored values out once; after that each setter applies the new value first and then
 * stores and saves it, so a change takes effect even when there is no record to keep it.
 */
#include "game/app/AppSettings.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/app/SavedData.h"
#include "game/app/SavedDataController.h"
#include "toolkit/audio/AudioManager.h"
#include "toolkit/vibration/VibrationManager.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(AppSettings)

void AppSettings::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("savedDataController", savedDataController);
    v("audioManager", audioManager);
}

SavedDataController* AppSettings::Saved() {
    SavedDataController* saved = savedDataController.get();
    if (!saved) Log::Error("AppSettings on \"" + name() + "\" has no saved data controller: settings are not kept");
    return saved;
}

void AppSettings::AwakeInstance() {
    VibrationManager::Enabled = VibrationsEnabled();
    if (audioManager) {
        // One stored flag drives both sound effects and music. It is read once, so both get the
        // same value.
        const bool audio = AudioEnabled();
        audioManager->SetSFXEnabled(audio);
        audioManager->SetMusicEnabled(audio);
    }
}

bool AppSettings::VibrationsEnabled() {
    SavedDataController* saved = Saved();
    // Without a record the default comes from a fresh SavedData, so it cannot drift from what a
    // new player starts with.
    return saved ? saved->SavedData().vibrationEnabled : SavedData{}.vibrationEnabled;
}

void AppSettings::SetVibrationsEnabled(bool value) {
    VibrationManager::Enabled = value;
    if (SavedDataController* saved = Saved()) {
        saved->SavedData().vibrationEnabled = value;
        saved->SaveData();
    }
}

bool AppSettings::AudioEnabled() {
    SavedDataController* saved = Saved();
    return saved ? saved->SavedData().audioEnabled : SavedData{}.audioEnabled;
}

void AppSettings::SetAudioEnabled(bool value) {
    if (audioManager) {
        audioManager->SetSFXEnabled(value);
        audioManager->SetMusicEnabled(value);
    }
    if (SavedDataController* saved = Saved()) {
        saved->SavedData().audioEnabled = value;
        saved->SaveData();
    }
}

}  // namespace lapline
