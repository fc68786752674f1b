/*
 * Turns a JSON mixer description into a tree of volume groups and answers what linear gain a group
 * has. FromJson gives either a complete mixer or null with the problems added to `errors`; the
 * loaders registered here pass them on as one string. A group refers to its parent by index into
 * `groups_`, and UpdateGains climbs those links to the master group. Gain reads only the cached
 * `gains_`, so a change of volume has to be followed by UpdateGains, as SetFloat does.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include "engine/core/Log.h"

namespace lapline {
namespace {

struct GroupDef {
    std::string name, parent;
    float volume = 0.f;
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("parent", parent);
        v("volume", volume);
    }
};
struct ParameterDef {
    std::string name, group;
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("group", group);
    }
};
struct MixerDef {
    std::vector<GroupDef> groups;
    std::vector<ParameterDef> exposedParameters;
    void Fields(FieldVisitor& v) {
        v("groups", groups);
        v("exposedParameters", exposedParameters);
    }
};

// At("groups", 2) gives "groups[2]"; callers append the field, as in "groups[2].name".
std::string At(const char* list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// Warnings are logged even when the mixer is refused, while errors are joined with "; " into
// `error` for the caller.
std::shared_ptr<AudioMixer> LoadMixerFile(const std::string& path, std::string& error) {
    Json doc;
    if (!ReadContentJson(path, "audio mixer", doc, error)) return nullptr;
    ContentErrors errors;
    auto mixer = AudioMixer::FromJson(doc, path, errors);
    for (auto& w : errors.warnings) Log::Warning("Content: " + w);
    for (std::size_t i = 0; i < errors.errors.size(); ++i) error += (i ? "; " : "") + errors.errors[i];
    return mixer;
}

// The lambda runs once during static initialisation, for its side effect; the bool only gives it
// something to initialise.
[[maybe_unused]] const bool kLoadersRegistered = [] {
    AssetDatabase::RegisterLoader<AudioMixer>(
        [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> { return LoadMixerFile(path, error); });
    // "audio/Mixer.json#Music": the group of the (shared) mixer at that path.
    AssetDatabase::RegisterLoader<AudioMixerGroup>([](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
        const auto hash = path.find('#');
        // The second test refuses "audio/Mixer.json#", where nothing follows the '#'.
        if (hash == std::string::npos || hash + 1 == path.size()) {
            error = "a mixer group is named \"<mixer file>#<group>\", not \"" + path + "\"";
            return nullptr;
        }
        std::string mixerError;
        // Asks the database instead of calling LoadMixerFile, so that the group belongs to the
        // mixer shared under that path and follows its SetFloat.
        auto mixer = std::dynamic_pointer_cast<AudioMixer>(AssetDatabase::Load(typeid(AudioMixer), path.substr(0, hash), mixerError));
        if (!mixer) {
            error = mixerError;
            return nullptr;
        }
        auto group = mixer->FindGroup(path.substr(hash + 1));
        if (!group) error = path.substr(0, hash) + " has no group \"" + path.substr(hash + 1) + "\"";
        return group;
    });
    return true;
}();

}  // namespace

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const Json& doc, const std::string& file, ContentErrors& errors) {
    // `errors` may already hold entries when this is called, so failure is judged by growth, not
    // by the list being non-empty.
    const std::size_t before = errors.errors.size();
    MixerDef def;
    ReadRecord(doc, def, file, errors);
    if (errors.errors.size() != before) return nullptr;
    auto mixer = std::make_shared<AudioMixer>();
    if (def.groups.empty()) errors.Error(file, "groups", "a mixer needs at least its master group");
    // A faulty group is reported and still added, so the loop can go on to report later problems
    // and `index_` stays equal to the position in `groups_`.
    for (std::size_t i = 0; i < def.groups.size(); ++i) {
        const GroupDef& g = def.groups[i];
        if (g.name.empty() || g.name.find('#') != std::string::npos)
            errors.Error(file, At("groups", i) + ".name", "a group needs a name without '#'");
        else if (mixer->FindGroupIndex(g.name) >= 0)
            errors.Error(file, At("groups", i) + ".name", "a second group named \"" + g.name + "\"");
        auto group = std::make_unique<AudioMixerGroup>();
        group->mixer_ = mixer.get();
        group->name_ = g.name;
        group->index_ = static_cast<int>(i);
        group->volume_ = g.volume;
        // Parents come first, so the tree has no cycles and the first group is its root.
        if (i == 0) {
            if (!g.parent.empty()) errors.Error(file, "groups[0].parent", "the first group is the master group: no parent");
        } else {
            // Only the groups before this one are in `groups_` yet, so a parent listed later gives
            // -1 and is refused.
            group->parent_ = mixer->FindGroupIndex(g.parent);
            if (group->parent_ < 0)
                errors.Error(file, At("groups", i) + ".parent", "no group \"" + g.parent + "\" listed before it");
        }
        mixer->groups_.push_back(std::move(group));
    }
    for (std::size_t i = 0; i < def.exposedParameters.size(); ++i) {
        const ParameterDef& p = def.exposedParameters[i];
        Parameter param{p.name, mixer->FindGroupIndex(p.group)};
        if (param.group < 0) errors.Error(file, At("exposedParameters", i) + ".group", "no group \"" + p.group + "\"");
        for (const auto& other : mixer->parameters_)
            if (other.name == p.name) errors.Error(file, At("exposedParameters", i) + ".name", "a second parameter \"" + p.name + "\"");
        mixer->parameters_.push_back(std::move(param));
    }
    // Past this point each parameter's group index is valid, which is why SetFloat and GetFloat
    // use it unchecked.
    if (errors.errors.size() != before) return nullptr;
    mixer->UpdateGains();
    return mixer;
}

int AudioMixer::FindGroupIndex(const std::string& name) const {
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i]->name_ == name) return static_cast<int>(i);
    return -1;
}

// The value lives in the group, not in the parameter: two parameters exposing one group set and
// read the same volume.
bool AudioMixer::SetFloat(const std::string& name, float decibels) {
    for (const auto& p : parameters_) {
        if (p.name != name) continue;
        groups_[static_cast<std::size_t>(p.group)]->volume_ = decibels;
        UpdateGains();
        return true;
    }
    return false;
}

// Leaves `decibels` untouched when it returns false.
bool AudioMixer::GetFloat(const std::string& name, float& decibels) const {
    for (const auto& p : parameters_) {
        if (p.name != name) continue;
        decibels = groups_[static_cast<std::size_t>(p.group)]->volume_;
        return true;
    }
    return false;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) {
    const int i = FindGroupIndex(name);
    if (i < 0) return nullptr;
    // Shares ownership of the whole mixer: a group keeps its mixer alive.
    return std::shared_ptr<AudioMixerGroup>(shared_from_this(), groups_[static_cast<std::size_t>(i)].get());
}

// A group of another mixer is treated like no group, because its index would point into the wrong
// `gains_`.
float AudioMixer::Gain(const AudioMixerGroup* group) const {
    if (!group || group->mixer_ != this) group = masterGroup();
    return group ? gains_[static_cast<std::size_t>(group->index_)] : 1.f;
}

// With Master at -20 dB and Music at -6 dB, Music gets 0.1 * 0.501, about 0.05. A group at
// kSilenceDb contributes 0 and so silences the groups below it too. The climb ends at the master
// group, whose parent is -1.
void AudioMixer::UpdateGains() {
    gains_.resize(groups_.size());
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        // From the group up to the master group.
        float gain = 1.f;
        for (int i = static_cast<int>(g); i >= 0; i = groups_[static_cast<std::size_t>(i)]->parent_)
            gain *= DecibelsToGain(groups_[static_cast<std::size_t>(i)]->volume_);
        gains_[g] = gain;
    }
}

float AudioMixer::DecibelsToGain(float decibels) {
    // The cut makes -80 dB exactly 0 instead of 0.0001; above it, -20 gives 0.1 and 20 gives 10.
    if (decibels <= kSilenceDb) return 0.f;
    return std::pow(10.f, decibels / 20.f);
}

}  // namespace lapline
