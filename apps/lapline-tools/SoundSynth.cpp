/*
 * Builds sound effects by adding synthesised voices into one mono float buffer of fixed length.
 * Tone, Sweep, Bell and Noise compute their samples and mix them through Add, which wraps round a
 * loop or drops what falls outside; the drums are made from Sweep and Noise. LowPass, Normalize
 * and Fades rework the whole buffer, so they affect only what was added before them. WriteWav
 * clips the result to 16 bits.
 */
#include "apps/lapline-tools/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/WavWriter.h"

namespace lapline {
namespace {
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// One sample of a band-limited waveform at phase `ph` (cycles), summing the harmonics below the
// Nyquist frequency so nothing aliases.
float WaveAt(SoundSynth::Wave wave, double ph, float freq, int rate, int harmonics) {
    // At 44100 Hz a 1000 Hz note keeps at most 22 harmonics. The fundamental always stays, and the
    // floor of 1 Hz avoids dividing by zero.
    const int maxH = std::max(1, std::min(harmonics, static_cast<int>(rate / 2 / std::max(freq, 1.f))));
    const double x = kTwoPi * ph;
    switch (wave) {
        case SoundSynth::Wave::Sine: return static_cast<float>(std::sin(x));
        case SoundSynth::Wave::Triangle: {
            double v = 0.0;
            // Odd harmonics with alternating signs (+1, -3, +5) and 1/h² weights; the factor 8/π²
            // below brings the peak to 1.
            for (int h = 1; h <= maxH; h += 2) v += ((h / 2) % 2 ? -1.0 : 1.0) * std::sin(h * x) / (h * h);
            return static_cast<float>(v * 8.0 / (std::numbers::pi * std::numbers::pi));
        }
        case SoundSynth::Wave::Saw: {
            double v = 0.0;
            for (int h = 1; h <= maxH; ++h) v += std::sin(h * x) / h;
            return static_cast<float>(v * 0.55);
        }
        case SoundSynth::Wave::Square: {
            double v = 0.0;
            for (int h = 1; h <= maxH; h += 2) v += std::sin(h * x) / h;
            return static_cast<float>(v * 0.7);
        }
    }
    return 0.f;
}

// Xorshift noise in -1 to 1, repeatable for a given seed. A zero state would stay zero for good,
// so Noise swaps seed 0 for 1.
struct Rng {
    std::uint32_t s;
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 4294967295.f * 2.f - 1.f;
    }
};

// State-variable band-pass, tuned per sample.
struct BandPass {
    float low = 0.f, band = 0.f;
    float Run(float in, float freq, float q, int rate) {
        // Capping the frequency at a fifth of the rate holds the coefficient to about 1.18; this
        // filter form becomes unstable as it nears 2.
        const float f = 2.f * std::sin(std::numbers::pi_v<float> * std::min(freq, rate * 0.2f) / rate);
        const float high = in - low - band / q;
        band += f * high;
        low += f * band;
        return band;
    }
};
}  // namespace

SoundSynth::SoundSynth(float seconds, int rate, bool loop)
    : s_(static_cast<std::size_t>(std::lround(seconds * rate)), 0.f), rate_(rate), loop_(loop) {}

// Expects a letter A to G, an optional # or b, then the octave, without which stoi throws. "A4"
// gives 12 * 5 + 9 = 69, hence 440 Hz; "Bb3" gives 58, about 233 Hz.
float SoundSynth::Note(const std::string& name) {
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    int semi = kSemis[(std::toupper(name[0]) - 'A') % 7];
    std::size_t i = 1;
    if (i < name.size() && name[i] == '#') ++semi, ++i;
    else if (i < name.size() && name[i] == 'b') --semi, ++i;
    const int octave = std::stoi(name.substr(i));
    const int midi = 12 * (octave + 1) + semi;
    return 440.f * std::pow(2.f, (midi - 69) / 12.f);
}

void SoundSynth::Add(long index, float value) {
    const long n = static_cast<long>(s_.size());
    // The second remainder handles negative indices: -3 in a loop of 100 becomes 97.
    if (loop_) index = ((index % n) + n) % n;
    if (index >= 0 && index < n) s_[static_cast<std::size_t>(index)] += value;
}

// `hold` counts from the start and includes attack and decay; the release comes on top. With
// attack 0.01, decay 0.1 and sustain 0.6, the level at 0.06 s is 1 - 0.4 * 0.5 = 0.8.
void SoundSynth::Tone(float start, float hold, float freq, float amp, Wave wave, Envelope env, int harmonics,
                      float vibratoHz, float vibratoDepth) {
    const long first = std::lround(start * rate_);
    const float length = hold + env.release;
    const long count = std::lround(length * rate_);
    double phase = 0.0;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate_;
        float e;
        if (t < env.attack) e = t / env.attack;
        else if (t < env.attack + env.decay) e = 1.f - (1.f - env.sustain) * (t - env.attack) / env.decay;
        else e = env.sustain;
        if (t > hold) e *= std::max(0.f, 1.f - (t - hold) / env.release);
        const float f = freq * (1.f + vibratoDepth * std::sin(kTwoPi * vibratoHz * t));
        // Phase is accumulated per sample, so vibrato bends the pitch without jumps in the wave.
        phase += f / rate_;
        Add(first + i, amp * e * WaveAt(wave, phase, f, rate_, harmonics));
    }
}

void SoundSynth::Sweep(float start, float length, float f0, float f1, float amp, Wave wave, float decayPerSecond,
                       int harmonics) {
    const long first = std::lround(start * rate_);
    const long count = std::lround(length * rate_);
    double phase = 0.0;
    for (long i = 0; i < count; ++i) {
        const float u = static_cast<float>(i) / count;
        const float t = static_cast<float>(i) / rate_;
        // Pitch moves by equal ratios, so neither end may be zero: 140 to 42 Hz passes about 77 Hz
        // halfway.
        const float f = f0 * std::pow(f1 / f0, u);
        phase += f / rate_;
        // Decay, a 4 ms rise and a fade over the last 5% keep both ends free of clicks.
        const float e = std::exp(-decayPerSecond * t) * std::min(1.f, t / 0.004f) * std::min(1.f, (1.f - u) * 20.f);
        Add(first + i, amp * e * WaveAt(wave, phase, f, rate_, harmonics));
    }
}

void SoundSynth::Bell(float start, float freq, float amp, float decay, const std::vector<float>& ratios) {
    const long first = std::lround(start * rate_);
    // After 6 / decay seconds the first partial is down to e^-6, about 0.25%, and higher ones fade
    // faster.
    const long count = std::lround(std::min(6.f / decay, seconds()) * rate_);
    for (std::size_t k = 0; k < ratios.size(); ++k) {
        const float f = freq * ratios[k];
        // Skipped partials still count in k, so the others keep their level and decay.
        if (f >= rate_ * 0.45f) continue;
        const float a = amp / static_cast<float>(k + 1);
        const float d = decay * (1.f + 0.6f * static_cast<float>(k));
        for (long i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / rate_;
            Add(first + i, a * std::exp(-d * t) * std::min(1.f, t / 0.002f) * std::sin(kTwoPi * f * t));
        }
    }
}

void SoundSynth::Noise(float start, float length, float f0, float f1, float q, float amp, float attack,
                       float decayPerSecond, std::uint32_t seed) {
    const long first = std::lround(start * rate_);
    const long count = std::lround(length * rate_);
    Rng rng{seed ? seed : 1u};
    BandPass bp;
    for (long i = 0; i < count; ++i) {
        const float u = static_cast<float>(i) / count;
        const float t = static_cast<float>(i) / rate_;
        const float f = f0 * std::pow(f1 / f0, u);
        float e = attack > 0.f ? std::min(1.f, t / attack) : 1.f;
        e *= decayPerSecond > 0.f ? std::exp(-decayPerSecond * t) : 1.f;
        e *= std::min(1.f, (1.f - u) * 30.f);  // no click at the end
        Add(first + i, amp * e * bp.Run(rng.Next(), f, q, rate_));
    }
}

// A falling sine is the body; a 20 ms noise burst adds the click.
void SoundSynth::Kick(float start, float amp) {
    Sweep(start, 0.35f, 140.f, 42.f, amp, Wave::Sine, 9.f, 1);
    Noise(start, 0.02f, 3000.f, 1500.f, 0.8f, amp * 0.3f, 0.f, 120.f, 99);
}

void SoundSynth::Snare(float start, float amp, std::uint32_t seed) {
    Noise(start, 0.22f, 2600.f, 1800.f, 0.6f, amp, 0.001f, 22.f, seed);
    Sweep(start, 0.12f, 240.f, 170.f, amp * 0.5f, Wave::Sine, 30.f, 1);
}

void SoundSynth::HiHat(float start, float amp, std::uint32_t seed) {
    Noise(start, 0.06f, 9000.f, 8000.f, 1.2f, amp, 0.f, 70.f, seed);
}

void SoundSynth::LowPass(float cutoff) {
    const float a = 1.f - std::exp(-kTwoPi * cutoff / rate_);
    float y = 0.f;
    // Twice round a loop, so its start continues from its end.
    const int passes = loop_ ? 2 : 1;
    for (int p = 0; p < passes; ++p)
        for (float& x : s_) {
            y += a * (x - y);
            if (p == passes - 1) x = y;
        }
}

void SoundSynth::Normalize(float peak) {
    float m = 0.f;
    for (float x : s_) m = std::max(m, std::fabs(x));
    // Silence is left as it is, since there is no peak to divide by.
    if (m <= 0.f) return;
    for (float& x : s_) x *= peak / m;
}

// The outermost samples become exactly zero; where the fades overlap, their gains multiply.
void SoundSynth::Fades(float in, float out) {
    const long n = static_cast<long>(s_.size());
    const long a = std::lround(in * rate_), b = std::lround(out * rate_);
    for (long i = 0; i < a && i < n; ++i) s_[static_cast<std::size_t>(i)] *= static_cast<float>(i) / a;
    for (long i = 0; i < b && i < n; ++i) s_[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(i) / b;
}

bool SoundSynth::WriteWav(const std::string& path) const {
    std::vector<std::int16_t> pcm(s_.size());
    for (std::size_t i = 0; i < s_.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(s_[i], -1.f, 1.f) * 32767.f));
    WavWriter w;
    if (!w.Open(path, 1, rate_)) return false;
    w.Write(pcm);
    return w.Close();
}

}  // namespace lapline
