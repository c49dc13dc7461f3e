/*
 * Keeps the state of what a source plays: an optional main voice, a list of one-shots and one
 * pause flag over them all. Play and PlayOneShot create voices and report them to the AudioSystem,
 * which later calls Advance to move them through their clips and drop the finished ones. Positions
 * count in the clip's own samples, while start times are in real seconds.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Volume and pitch go through their setters so that the description's values are clamped like
// later ones.
AudioSource::AudioSource(AudioSourceDesc desc)
    : clip_(std::move(desc.clip)), loop_(desc.loop), playOnCreate_(desc.playOnCreate), mute_(desc.mute) {
    SetVolume(desc.volume);
    SetPitch(desc.pitch);
    AudioSystem::Current().Register(*this);
}

AudioSource::~AudioSource() {
    // Never make a system while tearing down; the runtime may be ending.
    if (Runtime* rt = Runtime::CurrentOrNull())
        if (AudioSystem* system = rt->FindSystem<AudioSystem>()) system->Unregister(*this);
}

// The voice holds its own reference to the old clip and would play on if it were not reset.
// One-shots and the pause flag stay as they are.
void AudioSource::SetClip(ClipRef clip) {
    clip_ = std::move(clip);
    main_.reset();
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

// Every voice passes this check, so its clip is present and not empty; Advance relies on that when
// it wraps by the clip's length. A missing or empty clip is refused without a log line.
bool AudioSource::CanPlay(const ClipRef& clip, const char* what) const {
    if (!clip || clip->SampleCount() == 0) return false;
    if (!IsActiveAndEnabled()) {
        Log::Info("audio", std::string("cannot ") + what + " on inactive or disabled source \"" + Object().Path() +
                               "\"");
        return false;
    }
    return true;
}

void AudioSource::SetPitch(float pitch) { pitch_ = std::clamp(pitch, kMinPitch, kMaxPitch); }

void AudioSource::Play() {
    if (!CanPlay(clip_, "play")) return;
    AudioSystem& system = AudioSystem::Current();
    const double now = system.Now();
    if (paused_) {
        // Play also ends a pause; held one-shots go on from here.
        paused_ = false;
        for (Voice& v : oneShots_) v.startedAt = now;
    }
    // Replaces a main voice that is already playing, so calling Play again restarts the clip from
    // 0.
    main_ = Voice{.clip = clip_, .position = 0.0, .scale = 1.0f, .oneShot = false, .startedAt = now};
    system.NotifyPlay(*this, *main_);
}

void AudioSource::Stop() {
    main_.reset();
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() { paused_ = true; }

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // A resumed voice counts its time from now, not from before the pause.
    const double now = AudioSystem::Current().Now();
    if (main_) main_->startedAt = now;
    for (Voice& v : oneShots_) v.startedAt = now;
}

void AudioSource::PlayOneShot(ClipRef clip, float volumeScale) {
    if (!CanPlay(clip, "play a one-shot")) return;
    AudioSystem& system = AudioSystem::Current();
    // On a paused source the voice is stored and reported at once but stays at position 0 until
    // the pause ends.
    oneShots_.push_back(Voice{.clip = std::move(clip),
                              .position = 0.0,
                              .scale = std::max(0.0f, volumeScale),
                              .oneShot = true,
                              .startedAt = system.Now()});
    system.NotifyPlay(*this, oneShots_.back());
}

double AudioSource::Time() const {
    if (!main_) return 0.0;
    return main_->position / main_->clip->SampleRate();
}

void AudioSource::OnEnable() {
    if (playOnCreate_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Advance(double seconds, double now) {
    if (paused_) return;
    // A voice started during this stretch has only sounded since it started.
    auto move = [&](Voice& v) {
        // In a 0.016 s frame, a voice started 0.010 s ago moves by 0.010 s and an older one by the
        // full 0.016 s.
        const double elapsed = std::clamp(now - v.startedAt, 0.0, seconds);
        v.position += elapsed * v.clip->SampleRate() * pitch_;
    };
    if (main_) {
        move(*main_);
        const auto length = static_cast<double>(main_->clip->SampleCount());
        if (main_->position >= length) {
            // Keeps the overshoot so that the loop stays in time: position 1030 in a clip of 1000
            // samples becomes 30, not 0.
            if (loop_) main_->position = std::fmod(main_->position, length);
            else main_.reset();
        }
    }
    for (Voice& v : oneShots_) move(v);
    std::erase_if(oneShots_,
                  [](const Voice& v) { return v.position >= static_cast<double>(v.clip->SampleCount()); });
}

}  // namespace engine
