/*
 * Keeps one sound manager alive across scene loads and plays effects and music through its
 * sources. The on/off preferences act through mute and the volumes are set separately, so
 * switching sound off and on again loses no level.
 */
#include "game/sound/SoundManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "game/persistence/DatabaseManager.h"

namespace game {

engine::Ref<SoundManager> SoundManager::instance;

void SoundManager::OnCreate() {
    if (instance && instance.Get() != this) {
        // A scene loaded again brings another copy; the first keeps its sources and volumes.
        // Switched off at once so that its own music never starts before it goes.
        Object().SetActive(false);
        engine::SceneObject::Destroy(Object());
        return;
    }
    instance = this;
    // The kept object survives scene loads, which is why later copies must remove themselves
    // above.
    Object().DontDestroyOnLoad();
}

void SoundManager::Start() {
    if (DatabaseManager::instance) bgAudioSource->SetVolume(DatabaseManager::instance->GetSoundVolume());
    ApplyMuteSettings();
}

// A preference never stored counts as on.
bool SoundManager::SoundOn() { return engine::Prefs().GetInt("SoundVal", 1) != 0; }

bool SoundManager::MusicOn() { return engine::Prefs().GetInt("MusicVal", 1) != 0; }

// Reads the preferences afresh, so call it after changing them for the sources to follow. Sources
// that are not set are skipped.
void SoundManager::ApplyMuteSettings() {
    const bool effectsOff = !SoundOn();
    const bool musicOff = !MusicOn();
    for (const engine::Ref<engine::AudioSource>& source : {soundsAudioSource, Horn})
        if (source) source->SetMute(effectsOff);
    for (const engine::Ref<engine::AudioSource>& source : {bgAudioSource, stuntmodeSound, mainMenuSound})
        if (source) source->SetMute(musicOff);
}

void SoundManager::PlayButtonSound() { soundsAudioSource->PlayOneShot(buttonClickClip); }

void SoundManager::PlaySfx(const engine::ClipRef& clip) { soundsAudioSource->PlayOneShot(clip, 1.0f); }

void SoundManager::PlayOneShotClip(const engine::ClipRef& clip) { PlaySfx(clip); }

void SoundManager::PlayUISound(const engine::ClipRef& clip) { PlaySfx(clip); }

// Effects share one source, so this cuts off all of those still playing on it, button clicks
// included.
void SoundManager::StopOneShotClip() { soundsAudioSource->Stop(); }

void SoundManager::SetSoundFx(float volume) { soundsAudioSource->SetVolume(volume); }

void SoundManager::SetMusicFx(float volume) { bgAudioSource->SetVolume(volume); }

void SoundManager::setBgVolume(float volume) { SetMusicFx(volume); }

void SoundManager::stopAllbgSounds() { bgAudioSource->Stop(); }

}  // namespace game
