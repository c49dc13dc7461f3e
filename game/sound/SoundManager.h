#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

// The game's one sound component: the music sources, the effects source and the
// library of effect and voice clips. The first copy stays for the whole run.
class SoundManager : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> bgAudioSource;
    engine::Ref<engine::AudioSource> stuntmodeSound;
    engine::Ref<engine::AudioSource> mainMenuSound;
    engine::Ref<engine::AudioSource> soundsAudioSource;
    engine::ClipRef buttonClickClip;
    engine::ClipRef coinPopClip;
    engine::ClipRef coinPickClip;
    engine::ClipRef purchaseClip;
    engine::ClipRef levelCompleteClip;
    engine::ClipRef levelfailedClip;
    engine::ClipRef coinsCounting;
    engine::ClipRef bipClip;
    engine::ClipRef beepClip;
    engine::ClipRef changePieceClip;
    engine::ClipRef cameraShutterClip;
    engine::ClipRef upgradeClip;
    engine::ClipRef three;
    engine::ClipRef two;
    engine::ClipRef one;
    engine::ClipRef go;
    engine::ClipRef MaleThanku;
    engine::ClipRef FemaleThanku;
    engine::ClipRef MaleScream;
    engine::ClipRef FemaleScream;
    engine::ClipRef CallTaxiMan;
    engine::ClipRef CallTaxiFemale;
    engine::ClipRef SlowDownMale;
    engine::ClipRef SlowDownFemale;
    engine::ClipRef CrazyMale;
    engine::ClipRef CrazyFemale;
    engine::Ref<engine::AudioSource> Horn;
    engine::ClipRef checkpointSound;

    static engine::Ref<SoundManager> instance;

    // Plays the button click once on the effects source.
    void PlayButtonSound();
    // Plays `clip` once on the effects source at its current volume; a missing clip plays nothing.
    void PlaySfx(const engine::ClipRef& clip);
    // The same as PlaySfx.
    void PlayOneShotClip(const engine::ClipRef& clip);
    // The same as PlaySfx.
    void PlayUISound(const engine::ClipRef& clip);
    // Stops everything on the effects source.
    void StopOneShotClip();
    // Effects volume, 0 to 1; it stays until set again.
    void SetSoundFx(float volume);
    // Background-music volume, 0 to 1.
    void SetMusicFx(float volume);
    // The same as SetMusicFx.
    void setBgVolume(float volume);
    // Stops the background music only; the stunt and menu music belong to their own callers.
    void stopAllbgSounds();

    // Mutes the effects while the stored sound toggle ("SoundVal") is 0 and the music while the
    // music toggle ("MusicVal") is 0; both count as on when absent. Volumes are left as they are.
    void ApplyMuteSettings();
    // The stored sound toggle: effects, voices and the ride's own sounds play.
    static bool SoundOn();
    // The stored music toggle.
    static bool MusicOn();

    // Background-music volume from the stored sound setting, and the toggles' mutes.
    void Start() override;

protected:
    void OnCreate() override;
};

}  // namespace game
