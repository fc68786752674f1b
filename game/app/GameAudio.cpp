/*
 * Turns the core controller's race events into music changes and one-shot sounds. Awake subscribes
 * one handler per event, and the handlers change music through CrossFadeTo. A win or a game over
 * fades the music out and starts a delayed return of the menu music. `menuMusicLater` holds that
 * pending coroutine, and the next warm-up or race start cancels it.
 */
#include "game/app/GameAudio.h"


#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/core/CoreController.h"
#include "toolkit/audio/AudioManager.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(GameAudio)

void GameAudio::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("core", core);
    v("audioManager", audioManager);
    v("menuMusic", menuMusic);
    v("raceMusic", raceMusic);
    v("musicCrossFade", musicCrossFade);
    v("musicFadeOut", musicFadeOut);
    v("finishSfx", finishSfx);
    v("victorySfx", victorySfx);
    v("victoryDelay", victoryDelay);
    v("gameOverSfx", gameOverSfx);
    v("resultMusicDelay", resultMusicDelay);
    v("clickSfx", clickSfx);
    v("whooshSfx", whooshSfx);
    // Authored click events refer to these method names, so renaming one breaks the buttons that
    // use it.
    v.Method("PlayClick", [this] { PlayClick(); });
    v.Method("PlayWhoosh", [this] { PlayWhoosh(); });
}

void GameAudio::Awake() {
    // Only the core is required: without an audio manager CrossFadeTo does nothing and the event
    // sounds still play.
    if (!core) {
        Log::Error("GameAudio on \"" + name() + "\" has no core controller: the game plays no music");
        return;
    }
    // Through a weak handle: a core that outlives this component calls nothing.
    Ref<GameAudio> self(this);
    core->onWarmup.Subscribe([self] { if (self) self->OnWarmup(); });
    core->onRaceStarted.Subscribe([self] { if (self) self->OnRaceStarted(); });
    core->onGameWon.Subscribe([self] { if (self) self->OnGameWon(); });
    core->onGameOver.Subscribe([self] { if (self) self->OnGameOver(); });
}

void GameAudio::CrossFadeTo(AudioSource* music, float duration) {
    // Music that is already current is left alone, so a warm-up reached with the menu loop playing
    // does not restart it.
    if (!audioManager || audioManager->currentMusicSource.get() == music) return;
    audioManager->CrossFadeMusic(music, duration);
}

void GameAudio::OnWarmup() {
    CancelMenuMusicLater();
    CrossFadeTo(menuMusic.get(), musicCrossFade);
}

void GameAudio::OnRaceStarted() {
    // Without this, a race started within the result delay would have its music replaced by the
    // menu loop.
    CancelMenuMusicLater();
    CrossFadeTo(raceMusic.get(), musicCrossFade);
    whooshSfx.Play(transform());
}

void GameAudio::OnGameWon() {
    CrossFadeTo(nullptr, musicFadeOut);
    finishSfx.Play(transform());
    // This handle is not kept, so CancelMenuMusicLater does not affect the jingle. Both delays
    // count from the win: by default the jingle comes at 0.6 s and the menu music at 3.5 s.
    StartCoroutine(PlayLater(&victorySfx, victoryDelay));
    CancelMenuMusicLater();
    menuMusicLater = StartCoroutine(MenuMusicLater(resultMusicDelay));
}

void GameAudio::OnGameOver() {
    CrossFadeTo(nullptr, musicFadeOut);
    gameOverSfx.Play(transform());
    CancelMenuMusicLater();
    menuMusicLater = StartCoroutine(MenuMusicLater(resultMusicDelay));
}

void GameAudio::CancelMenuMusicLater() {
    if (menuMusicLater) StopCoroutine(menuMusicLater);
    // Zero means that nothing is pending.
    menuMusicLater = 0;
}

Coroutine GameAudio::MenuMusicLater(float delay) {
    co_await WaitForSeconds(delay);
    // The wait is over, so the handle is cleared before it could be used to stop a coroutine that
    // has finished.
    menuMusicLater = 0;
    CrossFadeTo(menuMusic.get(), musicCrossFade);
}

void GameAudio::PlayClick() { clickSfx.Play(transform()); }

void GameAudio::PlayWhoosh() { whooshSfx.Play(transform()); }

// `sfx` is read only after the wait, so it must point to something that lives that long, such as a
// member of this component.
Coroutine GameAudio::PlayLater(const SFX* sfx, float delay) {
    co_await WaitForSeconds(delay);
    sfx->Play(transform());
}

}  // namespace lapline
