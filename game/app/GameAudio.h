#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "toolkit/audio/SFX.h"

namespace lapline {

class AudioManager;
class AudioSource;
class CoreController;

// The game's music and event sounds: the menu music behind every warm-up, a cross-fade to the
// race music when a race starts, the finish and the victory jingle on a win, the sting on a game
// over (the race music fading out for them, the menu music coming back after them). Coins sound
// where they land, in the HUD's coin display.
// Buttons play the click and the whoosh through PlayClick and PlayWhoosh, from their authored
// click events: {"target": {"ref": "Audio", "component": "GameAudio"}, "method": "PlayClick"}.
class GameAudio : public Behaviour {
    LAPLINE_COMPONENT(GameAudio, Behaviour)
public:
    // Authored.
    Ref<CoreController> core;
    Ref<AudioManager> audioManager;
    Ref<AudioSource> menuMusic;
    Ref<AudioSource> raceMusic;
    float musicCrossFade = 1.5f;  // seconds of game time between the two loops
    float musicFadeOut = 0.8f;    // the race music going at a win or a game over
    SFX finishSfx;
    SFX victorySfx;
    float victoryDelay = 0.6f;    // after the finish sound
    SFX gameOverSfx;
    float resultMusicDelay = 3.5f;  // after a win or a game over, until the menu music returns
    SFX clickSfx;
    SFX whooshSfx;

    void PlayClick();
    void PlayWhoosh();

    void Awake() override;
    void Fields(FieldVisitor& v) override;

private:
    void OnWarmup();
    void OnRaceStarted();
    void OnGameWon();
    void OnGameOver();
    void CrossFadeTo(AudioSource* music, float duration);
    Coroutine PlayLater(const SFX* sfx, float delay);
    Coroutine MenuMusicLater(float delay);
    void CancelMenuMusicLater();

    std::uint64_t menuMusicLater = 0;
};

}  // namespace lapline
