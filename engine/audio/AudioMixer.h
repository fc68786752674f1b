#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/JsonFields.h"

namespace lapline {

class AudioMixer;

// A bus of the mixer: sources routed to it are heard at its volume times its parents' volumes.
// Named in content as the mixer's path and the group's name: "audio/Mixer.json#Effects".
class AudioMixerGroup final : public Asset {
public:
    const std::string& name() const { return name_; }
    AudioMixer& audioMixer() const { return *mixer_; }
    float volume() const { return volume_; }  // decibels

private:
    friend class AudioMixer;
    AudioMixer* mixer_ = nullptr;
    std::string name_;
    int index_ = -1;
    int parent_ = -1;
    float volume_ = 0.f;
};

// Groups (a tree under the first, the master group) with volumes in decibels, some of them
// exposed as named parameters that code sets: SetFloat("SfxVolume", -100). Authored as a JSON
// file:
//   {"groups": [{"name": "Master", "parent": "", "volume": 0},
//               {"name": "Music", "parent": "Master", "volume": -6}, ...],
//    "exposedParameters": [{"name": "MusicVolume", "group": "Music"}, ...]}
// A mixer loaded by path is shared by everything that names it, as its volumes are.
class AudioMixer final : public Asset, public std::enable_shared_from_this<AudioMixer> {
public:
    // At or below this many decibels a group is silent.
    static constexpr float kSilenceDb = -80.f;

    static std::shared_ptr<AudioMixer> FromJson(const Json& doc, const std::string& file, ContentErrors& errors);

    // False when no parameter has that name.
    bool SetFloat(const std::string& name, float decibels);
    bool GetFloat(const std::string& name, float& decibels) const;

    // The group of that name, sharing this mixer's lifetime; null when there is none.
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name);
    AudioMixerGroup* masterGroup() const { return groups_.empty() ? nullptr : groups_.front().get(); }
    // The linear gain of a source routed to `group` (its own volume and its parents'); a source
    // with no group plays through the master group. Kept per group, worked out again when a
    // volume changes: every playing source asks for it every frame.
    float Gain(const AudioMixerGroup* group) const;

    static float DecibelsToGain(float decibels);

private:
    struct Parameter {
        std::string name;
        int group = -1;
    };
    int FindGroupIndex(const std::string& name) const;
    void UpdateGains();

    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<Parameter> parameters_;
    std::vector<float> gains_;  // per group, as Gain gives them
};

}  // namespace lapline
