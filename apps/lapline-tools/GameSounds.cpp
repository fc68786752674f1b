#include "apps/lapline-tools/GameSounds.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>

#include "apps/lapline-tools/SoundSynth.h"
#include "engine/core/Log.h"

namespace lapline {
namespace {

using W = SoundSynth::Wave;
using Env = SoundSynth::Envelope;
float N(const char* note) { return SoundSynth::Note(note); }
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// Peaks: effects a little under full scale, music lower; the mixer's groups and the sources'
// volumes then put the effects above the music.
constexpr float kEffectPeak = 0.8f;
constexpr float kMusicPeak = 0.7f;

// A running engine: harmonics of a 50 Hz firing note with an uneven 10 Hz putter and a little
// intake noise. One second holds whole cycles of everything, so it loops seamlessly; its pitch
// follows the car's speed in the game.
SoundSynth EngineLoop() {
    SoundSynth s(1.f, 44100, true);
    const float f0 = 50.f;
    const float amps[] = {1.f, 0.7f, 0.45f, 0.5f, 0.25f, 0.2f, 0.12f, 0.08f};
    auto& x = s.samples();
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) / s.rate();
        float v = 0.f;
        for (int h = 0; h < 8; ++h) v += amps[h] * std::sin(kTwoPi * f0 * (h + 1) * t + 0.7f * h);
        const float putter = 1.f + 0.3f * std::sin(kTwoPi * 10.f * t) + 0.12f * std::sin(kTwoPi * 20.f * t + 1.f);
        x[i] = v * putter;
    }
    s.Noise(0.f, 1.1f, 700.f, 700.f, 1.5f, 1.2f, 0.f, 0.f, 7);
    s.LowPass(2500.f);
    s.Normalize(kEffectPeak);
    return s;
}

// The boost: a jet-like rush of air rising in pitch over a rising tone.
SoundSynth Boost() {
    SoundSynth s(1.f);
    s.Noise(0.f, 0.95f, 350.f, 3200.f, 1.4f, 1.f, 0.08f, 2.5f, 11);
    s.Sweep(0.f, 0.8f, N("A3"), N("A4"), 0.35f, W::Saw, 3.f, 10);
    s.Sweep(0.f, 0.8f, N("E4"), N("E5"), 0.2f, W::Triangle, 3.5f, 6);
    // Air, not hiss: the noise's upper end rolled off twice.
    s.LowPass(3500.f);
    s.LowPass(3500.f);
    s.Normalize(kEffectPeak);
    return s;
}

// Tyres squealing in a tight turn: two narrow bands of noise around 1.5–2 kHz with a wobbling
// tone, looped.
SoundSynth Skid() {
    SoundSynth s(1.f, 44100, true);
    s.Noise(0.f, 1.1f, 1650.f, 1650.f, 9.f, 1.f, 0.f, 0.f, 21);
    s.Noise(0.f, 1.1f, 2300.f, 2300.f, 12.f, 0.6f, 0.f, 0.f, 22);
    s.Tone(0.f, 1.f, 1500.f, 0.06f, W::Sine, Env{0.01f, 0.01f, 1.f, 0.01f}, 1, 7.f, 0.01f);
    s.LowPass(5000.f);
    s.Normalize(kEffectPeak);
    return s;
}

// A crash: a low thump, a burst of breaking noise and ringing metal.
SoundSynth Crash() {
    SoundSynth s(1.4f);
    s.Sweep(0.f, 0.6f, 120.f, 35.f, 1.f, W::Sine, 5.f, 1);
    s.Noise(0.f, 1.3f, 1400.f, 250.f, 0.7f, 1.1f, 0.002f, 3.5f, 31);
    s.Noise(0.02f, 0.5f, 5000.f, 2500.f, 1.f, 0.4f, 0.f, 8.f, 32);
    s.Bell(0.005f, 310.f, 0.35f, 4.f, {1.f, 2.76f, 5.4f, 8.93f});
    s.Bell(0.05f, 455.f, 0.25f, 5.f, {1.f, 2.76f, 5.4f});
    s.LowPass(6000.f);
    s.Normalize(kEffectPeak);
    s.Fades(0.f, 0.05f);
    return s;
}

// A lap done: two bell notes a fourth apart.
SoundSynth LapChime() {
    SoundSynth s(1.3f);
    const std::vector<float> bell{1.f, 2.f, 3.01f, 4.2f, 5.43f};
    s.Bell(0.f, N("G5"), 0.8f, 3.5f, bell);
    s.Bell(0.14f, N("C6"), 1.f, 3.f, bell);
    s.Normalize(kEffectPeak);
    return s;
}

// Crossing the finish line: a bright rising arpeggio ending on a held chord.
SoundSynth Finish() {
    SoundSynth s(1.8f);
    const char* notes[] = {"C5", "E5", "G5", "C6", "E6"};
    for (int i = 0; i < 5; ++i) {
        s.Tone(0.08f * i, 0.12f, N(notes[i]), 0.45f, W::Square, Env{0.004f, 0.05f, 0.6f, 0.15f}, 8);
        s.Bell(0.08f * i, N(notes[i]), 0.25f, 4.f, {1.f, 2.f, 3.f});
    }
    for (const char* n : {"C5", "E5", "G5", "C6"})
        s.Tone(0.4f, 0.8f, N(n), 0.22f, W::Triangle, Env{0.01f, 0.2f, 0.7f, 0.5f}, 8, 5.f, 0.004f);
    s.Normalize(kEffectPeak);
    s.Fades(0.f, 0.05f);
    return s;
}

// A coin: the classic two-step ding (B5 then E6). The game climbs a major scale with its pitch.
SoundSynth Coin() {
    SoundSynth s(0.45f);
    s.Tone(0.f, 0.06f, N("B5"), 0.5f, W::Square, Env{0.002f, 0.02f, 0.8f, 0.01f}, 6);
    s.Tone(0.065f, 0.05f, N("E6"), 0.5f, W::Square, Env{0.002f, 0.05f, 0.6f, 0.3f}, 6);
    s.Bell(0.065f, N("E6"), 0.2f, 8.f, {1.f, 2.f});
    s.Normalize(kEffectPeak);
    s.Fades(0.f, 0.02f);
    return s;
}

// A button press: a short wooden tick.
SoundSynth UIClick() {
    SoundSynth s(0.08f);
    s.Sweep(0.f, 0.05f, 1900.f, 1100.f, 1.f, W::Sine, 70.f, 1);
    s.Noise(0.f, 0.015f, 4000.f, 3000.f, 1.f, 0.5f, 0.f, 200.f, 41);
    s.Normalize(0.6f);
    return s;
}

// A screen sliding in: a soft rush of air rising and falling.
SoundSynth UIWhoosh() {
    SoundSynth s(0.5f);
    s.Noise(0.f, 0.48f, 300.f, 3500.f, 1.3f, 1.f, 0.18f, 5.f, 51);
    s.Noise(0.f, 0.48f, 200.f, 1500.f, 0.8f, 0.5f, 0.2f, 6.f, 52);
    s.LowPass(4500.f);
    s.Normalize(0.6f);
    s.Fades(0.02f, 0.05f);
    return s;
}

// Victory: a short fanfare — a pick-up, the tonic held over the major chord, a sparkle.
SoundSynth Victory() {
    SoundSynth s(3.f);
    const float step = 0.13f;
    const char* lead[] = {"G4", "C5", "E5", "G5"};
    for (int i = 0; i < 4; ++i)
        s.Tone(step * i, step * 0.8f, N(lead[i]), 0.4f, W::Square, Env{0.005f, 0.05f, 0.7f, 0.06f}, 10);
    s.Tone(step * 4, 0.25f, N("E5"), 0.4f, W::Square, Env{0.005f, 0.05f, 0.7f, 0.06f}, 10);
    s.Tone(step * 6, 1.3f, N("C6"), 0.45f, W::Square, Env{0.01f, 0.2f, 0.65f, 0.4f}, 10, 5.5f, 0.006f);
    for (const char* n : {"C4", "E4", "G4", "C5"})
        s.Tone(step * 6, 1.4f, N(n), 0.2f, W::Saw, Env{0.03f, 0.3f, 0.6f, 0.5f}, 8);
    s.Tone(step * 6, 1.4f, N("C3"), 0.35f, W::Triangle, Env{0.01f, 0.3f, 0.7f, 0.4f}, 6);
    for (int i = 0; i < 4; ++i) s.Bell(step * 6 + 0.1f * i, N(i % 2 ? "G6" : "C7"), 0.12f, 5.f, {1.f, 2.f});
    s.Kick(step * 6, 0.5f);
    s.LowPass(7000.f);
    s.Normalize(kEffectPeak);
    s.Fades(0.f, 0.1f);
    return s;
}

// Game over: the sad trombone slide down to a held, wavering note over a low drone.
SoundSynth GameOver() {
    SoundSynth s(2.6f);
    const char* notes[] = {"G4", "F#4", "F4"};
    for (int i = 0; i < 3; ++i)
        s.Tone(0.32f * i, 0.26f, N(notes[i]), 0.5f, W::Saw, Env{0.03f, 0.1f, 0.8f, 0.06f}, 6, 4.f, 0.004f);
    s.Tone(0.96f, 1.1f, N("E4"), 0.5f, W::Saw, Env{0.03f, 0.1f, 0.8f, 0.45f}, 6, 5.f, 0.012f);
    s.Tone(0.96f, 1.1f, N("C3"), 0.35f, W::Triangle, Env{0.05f, 0.2f, 0.7f, 0.5f}, 6);
    s.LowPass(2200.f);
    s.Normalize(kEffectPeak);
    s.Fades(0.f, 0.1f);
    return s;
}

struct Chord {
    const char* root;
    const char* tones[3];
};

// The menu: an easy 100 BPM loop of eight bars, C Am F G C Am Dm G — a warm pad, a plucked
// arpeggio, a round bass and a soft beat.
SoundSynth MenuMusic() {
    const float beat = 0.6f;
    const Chord bars[] = {{"C3", {"C4", "E4", "G4"}}, {"A2", {"A3", "C4", "E4"}}, {"F2", {"F3", "A3", "C4"}},
                          {"G2", {"G3", "B3", "D4"}}, {"C3", {"C4", "E4", "G4"}}, {"A2", {"A3", "C4", "E4"}},
                          {"D3", {"D4", "F4", "A4"}}, {"G2", {"G3", "B3", "D4"}}};
    SoundSynth s(beat * 32.f, 44100, true);
    for (int b = 0; b < 8; ++b) {
        const float t0 = b * 4 * beat;
        const Chord& c = bars[b];
        for (const char* n : c.tones)
            s.Tone(t0, 4 * beat - 0.2f, N(n), 0.12f, W::Triangle, Env{0.25f, 0.5f, 0.8f, 0.5f}, 8, 4.f, 0.003f);
        for (int e = 0; e < 8; ++e) {
            const int order[] = {0, 1, 2, 1, 0, 2, 1, 2};
            std::string up = c.tones[order[e]];
            up.back() = static_cast<char>(up.back() + 1);  // an octave up
            s.Tone(t0 + e * beat / 2, 0.05f, N(up.c_str()), 0.16f, W::Sine, Env{0.004f, 0.15f, 0.2f, 0.25f}, 1);
            s.Tone(t0 + e * beat / 2, 0.05f, N(up.c_str()) * 2.f, 0.03f, W::Sine, Env{0.002f, 0.08f, 0.1f, 0.1f}, 1);
        }
        s.Tone(t0, 1.5f * beat, N(c.root), 0.3f, W::Triangle, Env{0.01f, 0.3f, 0.6f, 0.2f}, 6);
        s.Tone(t0 + 2 * beat, 1.5f * beat, N(c.root), 0.26f, W::Triangle, Env{0.01f, 0.3f, 0.6f, 0.2f}, 6);
        s.Kick(t0, 0.28f);
        s.Kick(t0 + 2 * beat, 0.22f);
        for (int k = 0; k < 4; ++k) s.HiHat(t0 + k * beat + beat / 2, 0.05f, 60u + static_cast<std::uint32_t>(b * 4 + k));
    }
    s.LowPass(6000.f);
    s.Normalize(kMusicPeak);
    return s;
}

// The race: a driving 140 BPM loop of eight bars, Am F C G Am F C E — eighth-note bass, a
// four-on-the-floor beat with snare and hats, a sixteenth arpeggio and a lead.
SoundSynth RaceMusic() {
    const float beat = 60.f / 140.f;
    const Chord bars[] = {{"A1", {"A3", "C4", "E4"}}, {"F1", {"F3", "A3", "C4"}}, {"C2", {"C4", "E4", "G4"}},
                          {"G1", {"G3", "B3", "D4"}}, {"A1", {"A3", "C4", "E4"}}, {"F1", {"F3", "A3", "C4"}},
                          {"C2", {"C4", "E4", "G4"}}, {"E2", {"E3", "G#3", "B3"}}};
    const char* lead[8][4] = {{"E5", "E5", "D5", "C5"}, {"C5", "A4", "C5", "F5"}, {"E5", "G5", "E5", "C5"},
                              {"D5", "B4", "D5", "G5"}, {"E5", "A5", "G5", "E5"}, {"F5", "E5", "C5", "A4"},
                              {"G5", "E5", "C5", "E5"}, {"G#5", "E5", "B4", "G#4"}};
    SoundSynth s(beat * 32.f, 44100, true);
    for (int b = 0; b < 8; ++b) {
        const float t0 = b * 4 * beat;
        const Chord& c = bars[b];
        std::string bassUp = c.root;
        bassUp.back() = static_cast<char>(bassUp.back() + 1);
        for (int e = 0; e < 8; ++e)
            s.Tone(t0 + e * beat / 2, beat / 2 * 0.7f, N(e % 2 ? bassUp.c_str() : c.root), 0.3f, W::Saw,
                   Env{0.004f, 0.08f, 0.6f, 0.05f}, 7);
        for (int k = 0; k < 16; ++k) {
            std::string up = c.tones[k % 3];
            up.back() = static_cast<char>(up.back() + 1);
            s.Tone(t0 + k * beat / 4, 0.03f, N(up.c_str()), 0.07f, W::Triangle, Env{0.002f, 0.06f, 0.2f, 0.06f}, 6);
        }
        for (int q = 0; q < 4; ++q)
            s.Tone(t0 + q * beat, beat * 0.75f, N(lead[b][q]), 0.13f, W::Square, Env{0.005f, 0.1f, 0.6f, 0.1f}, 8, 6.f,
                   0.004f);
        for (int q = 0; q < 4; ++q) {
            s.Kick(t0 + q * beat, 0.45f);
            if (q % 2) s.Snare(t0 + q * beat, 0.3f, 70u + static_cast<std::uint32_t>(b * 4 + q));
            s.HiHat(t0 + q * beat + beat / 2, 0.1f, 200u + static_cast<std::uint32_t>(b * 8 + q));
            s.HiHat(t0 + q * beat, 0.05f, 300u + static_cast<std::uint32_t>(b * 8 + q));
        }
    }
    s.LowPass(8000.f);
    s.Normalize(kMusicPeak);
    return s;
}

struct Entry {
    const char* name;
    SoundSynth (*make)();
};
const Entry kSounds[] = {
    {"EngineLoop", &EngineLoop}, {"Boost", &Boost},       {"Skid", &Skid},         {"Crash", &Crash},
    {"LapChime", &LapChime},     {"Finish", &Finish},     {"Coin", &Coin},         {"UIClick", &UIClick},
    {"UIWhoosh", &UIWhoosh},     {"Victory", &Victory},   {"GameOver", &GameOver}, {"MenuMusic", &MenuMusic},
    {"RaceMusic", &RaceMusic},
};

}  // namespace

std::vector<std::string> GameSounds::Names() {
    std::vector<std::string> names;
    for (const Entry& e : kSounds) names.emplace_back(e.name);
    return names;
}

bool GameSounds::Write(const std::string& name, const std::string& folder) {
    for (const Entry& e : kSounds)
        if (name == e.name) return e.make().WriteWav(folder + "/" + name + ".wav");
    return false;
}

int GameSounds::Main(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "synth-sounds takes one folder\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(args[0], ec);
    for (const std::string& name : Names()) {
        if (!Write(name, args[0])) return 1;
        Log::Info("Wrote " + args[0] + "/" + name + ".wav");
    }
    return 0;
}

}  // namespace lapline
