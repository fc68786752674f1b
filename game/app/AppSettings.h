#pragma once
#include "engine/core/Ref.h"
#include "toolkit/base/UniqueInstance.h"

namespace lapline {

class AudioManager;
class SavedDataController;

// Owner of the player's two settings, vibration and audio: applies them at start and stores
// every change in the saved record. The setters are the one way to change a setting (the settings
// screen goes through them), so the audio follows the record from start to end.
class AppSettings : public UniqueInstance<AppSettings> {
    LAPLINE_COMPONENT(AppSettings, UniqueInstance<AppSettings>)
public:
    Ref<SavedDataController> savedDataController;  // authored
    Ref<AudioManager> audioManager;                // authored, optional

    // Read from the saved record; setting one applies it, stores it and saves the record.
    bool VibrationsEnabled();
    void SetVibrationsEnabled(bool value);
    bool AudioEnabled();
    void SetAudioEnabled(bool value);

    void Fields(FieldVisitor& v) override;

protected:
    // Reads the record (first access loads it, or writes the fresh one) and applies vibration and
    // audio.
    void AwakeInstance() override;

private:
    SavedDataController* Saved();
};

}  // namespace lapline
