#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace engine {

// The runtime's sound: the master volume, the live sources and the output the
// mix goes to (the null output until a device is set).
class AudioSystem : public RuntimeSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    // The current runtime's audio system, made on first use and ended with the runtime.
    static AudioSystem& Current();

    float MasterVolume() const { return masterVolume_; }
    // Clamped to 0..1; applies at once to everything playing.
    void SetMasterVolume(float volume);

    AudioOutput& Output() { return *output_; }
    // Replaces the output; an empty one puts back the null output.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    // The null output, or nullptr while a device output is set.
    NullAudioOutput* NullOutput();

    // Live sources, in creation order.
    std::vector<AudioSource*> Sources() const;
    // How loud `voice` of `source` sounds now: volume x scale x master, 0 when muted.
    float EffectiveGain(const AudioSource& source, const Voice& voice) const;
    // Every voice that sounds now (playing, not paused, not muted) with its current gain.
    std::vector<MixVoice> ActiveVoices() const;
    // Overwrites `out` with the active voices mixed at `outputRate` samples per second.
    void MixInto(std::span<float> out, int outputRate) const;
    // Moves every playing voice on by `seconds` of real time (a voice started
    // within them by less) and ends the non-looping ones that reach their end.
    void Advance(double seconds);
    // Real seconds of the current runtime's clock.
    double Now() const;

    void OnFrameEnd() override;

private:
    friend class AudioSource;
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void NotifyPlay(const AudioSource& source, const Voice& voice);

    float masterVolume_ = 1.0f;
    std::unique_ptr<AudioOutput> output_;
    std::vector<Ref<AudioSource>> sources_;
};

}  // namespace engine
