#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lapline {

// A small synthesiser for the game's sounds: notes with envelopes and band-limited waveforms,
// filtered noise, drum hits, mixed into a mono buffer. A loop buffer wraps what rings past its
// end round to its start, so the loop joins without a click.
class SoundSynth {
public:
    enum class Wave { Sine, Triangle, Saw, Square };

    struct Envelope {
        float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;
    };

    SoundSynth(float seconds, int rate = 44100, bool loop = false);

    int rate() const { return rate_; }
    float seconds() const { return static_cast<float>(s_.size()) / rate_; }
    std::vector<float>& samples() { return s_; }

    // Frequency of a note: "A4" = 440 Hz, "C#5", "Eb3"...
    static float Note(const std::string& name);

    // A note from `start` held for `hold` seconds (then released), sharpened by `brightness`
    // (harmonics kept, for saw and square), with a slight vibrato.
    void Tone(float start, float hold, float freq, float amp, Wave wave, Envelope env, int harmonics = 12,
              float vibratoHz = 0.f, float vibratoDepth = 0.f);
    // A tone whose frequency glides from `f0` to `f1` (exponentially) over its length, with an
    // exponential decay of `decayPerSecond`.
    void Sweep(float start, float length, float f0, float f1, float amp, Wave wave, float decayPerSecond,
               int harmonics = 8);
    // A struck bell or metal bar: inharmonic partials decaying at their own rates.
    void Bell(float start, float freq, float amp, float decay, const std::vector<float>& ratios);
    // White noise through a band-pass from `f0` to `f1` (Hz, swept exponentially) of the given
    // resonance, shaped by an attack and an exponential decay (or held to the end when decay 0).
    void Noise(float start, float length, float f0, float f1, float q, float amp, float attack, float decayPerSecond,
               std::uint32_t seed);
    // Drums.
    void Kick(float start, float amp);
    void Snare(float start, float amp, std::uint32_t seed);
    void HiHat(float start, float amp, std::uint32_t seed);

    // Gentle low-pass over the whole buffer (one pole), for warmth.
    void LowPass(float cutoff);
    // Scales the buffer so its largest sample is `peak` (full scale 1).
    void Normalize(float peak);
    // Fades in and out over these seconds (for one-shots that must start and end at silence).
    void Fades(float in, float out);

    // 16-bit mono WAV; false when the file cannot be written.
    bool WriteWav(const std::string& path) const;

private:
    void Add(long index, float value);

    std::vector<float> s_;
    int rate_;
    bool loop_;
};

}  // namespace lapline
