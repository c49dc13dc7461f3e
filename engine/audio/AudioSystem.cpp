/*
 * Links the sources to the output. Sources register themselves and report each start, which is
 * passed on as a PlayRecord; at the end of a frame the output is called, and it calls back into
 * MixInto or Sources for the sound and into Advance to move the voices. The system does not
 * advance voices by itself, so an output that skips Advance leaves them standing still.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

AudioSystem::AudioSystem() : output_(std::make_unique<NullAudioOutput>()) {}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Current() { return Runtime::Current().System<AudioSystem>(); }

void AudioSystem::SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
    // output_ is never left empty, because Output(), NotifyPlay and OnFrameEnd use it without a
    // check.
    output_ = output ? std::move(output) : std::make_unique<NullAudioOutput>();
}

NullAudioOutput* AudioSystem::NullOutput() { return dynamic_cast<NullAudioOutput*>(output_.get()); }

void AudioSystem::Register(AudioSource& source) { sources_.emplace_back(source); }

void AudioSystem::Unregister(AudioSource& source) {
    // Also sweeps out references whose source is already gone.
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return r.Get() == &source || !r; });
}

// The pointers are for use at once: a source destroyed later leaves a dangling one in the copied
// list.
std::vector<AudioSource*> AudioSystem::Sources() const {
    std::vector<AudioSource*> out;
    out.reserve(sources_.size());
    for (const Ref<AudioSource>& r : sources_)
        if (AudioSource* s = r.Get()) out.push_back(s);
    return out;
}

float AudioSystem::EffectiveGain(const AudioSource& source, const Voice& voice) const {
    if (source.Muted()) return 0.0f;
    // For example, volume 0.5, one-shot scale 0.8 and master 0.5 give 0.2. A scale above 1 can
    // take the result above 1.
    return source.Volume() * voice.scale * masterVolume_;
}

std::vector<MixVoice> AudioSystem::ActiveVoices() const {
    std::vector<MixVoice> out;
    for (AudioSource* s : Sources()) {
        // Muted voices are only left out of the mix; Advance still moves them, so unmuting picks
        // them up further on.
        if (s->IsPaused() || s->Muted()) continue;
        if (const auto& main = s->MainVoice())
            out.push_back({.clip = main->clip, .position = main->position, .loop = s->Looping(),
                           .gain = EffectiveGain(*s, *main), .rate = s->Pitch()});
        for (const Voice& v : s->OneShots())
            out.push_back({.clip = v.clip, .position = v.position, .loop = false, .gain = EffectiveGain(*s, v),
                           .rate = s->Pitch()});
    }
    return out;
}

void AudioSystem::MixInto(std::span<float> out, int outputRate) const {
    const std::vector<MixVoice> voices = ActiveVoices();
    Mix(voices, out, outputRate);
}

void AudioSystem::Advance(double seconds) {
    if (seconds <= 0.0) return;
    // One reading of the clock serves all sources, so voices started together stay together.
    const double now = Now();
    for (AudioSource* s : Sources()) s->Advance(seconds, now);
}

double AudioSystem::Now() const {
    const Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->clock.realTime : 0.0;
}

void AudioSystem::NotifyPlay(const AudioSource& source, const Voice& voice) {
    // The gain is worked out at the start of the voice; later volume changes do not alter the
    // record.
    output_->OnPlay(PlayRecord{.clip = voice.clip->Name(),
                               .source = source.Object().Path(),
                               .gain = EffectiveGain(source, voice),
                               .oneShot = voice.oneShot,
                               .realTime = Now()});
}

void AudioSystem::OnFrameEnd() {
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    const Runtime* rt = Runtime::CurrentOrNull();
    output_->OnFrame(*this, rt ? rt->clock.unscaledDeltaTime : 0.0);
}

}  // namespace engine
