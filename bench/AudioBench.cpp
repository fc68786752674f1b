// Audio costs: mixing 24 playing sources (the game's clips at various pitches, routed through
// mixer groups) into the loopback device, per 10 ms of output — the whole per-frame path of the
// audio system, in the worst case where every source's pitch and volume changed since the last
// block (the system sends only changes), then the mix; with the library's mix alone beside it.
// Goal: under 0.2 ms of CPU per 10 ms. Also a headless game's frame of the same 24 sources on the
// silent backend: their parameters (gains through the mixer groups) worked out, nothing mixed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace lapline;

namespace {

constexpr int kSources = 24;
constexpr double kBlock = 0.010;  // seconds of output per iteration

struct Mix {
    Scene scene{"bench"};
    std::unique_ptr<AudioSystem> system;
    OpenAlAudioBackend* loopback = nullptr;
    std::vector<AudioSource*> sources;

    // Into the loopback device, or (silent) into the backend of a headless game.
    bool Build(bool silent = false) {
        if (silent) {
            system = std::make_unique<AudioSystem>(std::make_unique<NullAudioBackend>());
        } else {
            setenv("ALSOFT_DRIVERS", "null", 0);
            std::string error;
            auto backend = OpenAlAudioBackend::OpenLoopback(error);
            if (!backend) return false;
            loopback = backend.get();
            system = std::make_unique<AudioSystem>(std::move(backend));
        }
        GameObject::Create("Ears", &scene)->AddComponent<AudioListener>();
        const char* clips[] = {"audio/EngineLoop.ogg", "audio/Skid.ogg", "audio/RaceMusic.ogg", "audio/MenuMusic.ogg",
                               "audio/Boost.ogg", "audio/Crash.ogg"};
        auto effects = AssetDatabase::Load<AudioMixerGroup>("audio/Mixer.json#Effects");
        auto music = AssetDatabase::Load<AudioMixerGroup>("audio/Mixer.json#MusicBed");
        for (int i = 0; i < kSources; ++i) {
            auto* s = GameObject::Create("Source" + std::to_string(i), &scene)->AddComponent<AudioSource>();
            s->playOnAwake = false;
            s->clip = AssetDatabase::Load<AudioClip>(clips[i % 6]);
            if (!s->clip) return false;
            s->loop = true;  // all 24 keep playing through the measurement
            s->pitch = 0.7f + 0.05f * i;
            s->volume = 1.f / kSources;
            s->outputAudioMixerGroup = i % 6 < 2 || i % 6 > 3 ? effects : music;
            s->Play();
            sources.push_back(s);
        }
        return true;
    }
    ~Mix() {
        scene.Clear();
        system.reset();
    }
};

void BM_Mix24SourcesPer10ms(benchmark::State& state) {
    Mix mix;
    if (!mix.Build()) {
        state.SkipWithError("no loopback device or clips");
        return;
    }
    int block = 0;
    for (auto _ : state) {
        const float wobble = 0.01f * static_cast<float>(++block % 7);
        for (std::size_t i = 0; i < mix.sources.size(); ++i) {
            mix.sources[i]->pitch = 0.7f + 0.05f * static_cast<float>(i) + wobble;
            mix.sources[i]->volume = (1.f - wobble) / kSources;
        }
        mix.system->Step(kBlock);
        benchmark::DoNotOptimize(mix.loopback->lastBlock().data());
    }
    int playing = 0;
    for (AudioSource* s : mix.sources) playing += s->isPlaying();
    state.counters["playing"] = playing;
    state.counters["peak"] = mix.loopback->peak();
}
BENCHMARK(BM_Mix24SourcesPer10ms)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_LibraryMixOnlyPer10ms(benchmark::State& state) {
    Mix mix;
    if (!mix.Build()) {
        state.SkipWithError("no loopback device or clips");
        return;
    }
    const auto frames = static_cast<std::size_t>(kBlock * mix.loopback->sampleRate());
    for (auto _ : state) {
        mix.loopback->Render(frames);
        benchmark::DoNotOptimize(mix.loopback->lastBlock().data());
    }
}
BENCHMARK(BM_LibraryMixOnlyPer10ms)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_SilentFrame24Sources(benchmark::State& state) {
    Mix mix;
    if (!mix.Build(true)) {
        state.SkipWithError("no clips");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        const float wobble = 0.01f * static_cast<float>(++frame % 7);
        for (std::size_t i = 0; i < mix.sources.size(); ++i) mix.sources[i]->volume = (1.f - wobble) / kSources;
        mix.system->Step(1.0 / 60.0);
    }
    int playing = 0;
    for (AudioSource* s : mix.sources) playing += s->isPlaying();
    state.counters["playing"] = playing;
}
BENCHMARK(BM_SilentFrame24Sources)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetStderrLevel(LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
