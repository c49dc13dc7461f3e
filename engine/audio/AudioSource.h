#pragma once

#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSystem;

struct AudioSourceDesc {
    ClipRef clip = nullptr;
    float volume = 1.0f;
    bool loop = false;
    bool playOnCreate = false;
    bool mute = false;
    float pitch = 1.0f;
};

// A clip playing on a source: the main clip or a one-shot laid over it.
struct Voice {
    ClipRef clip = nullptr;
    double position = 0.0;   // in the clip's own samples
    float scale = 1.0f;      // a one-shot's volume scale; 1 for the main clip
    bool oneShot = false;
    double startedAt = 0.0;  // real seconds when it started or last resumed
};

// A component that plays clips: one main clip (looping or not) and any number of
// one-shots over it, all at the source's current volume. It plays only while it
// is enabled and its object active; losing either stops everything it plays.
class AudioSource : public Behaviour {
public:
    AudioSource() : AudioSource(AudioSourceDesc{}) {}
    explicit AudioSource(AudioSourceDesc desc);
    ~AudioSource() override;

    const ClipRef& Clip() const { return clip_; }
    // Sets the main clip; a main clip already playing stops.
    void SetClip(ClipRef clip);
    float Volume() const { return volume_; }
    // Clamped to 0..1; one-shots still playing follow the change.
    void SetVolume(float volume);
    bool Looping() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool PlaysOnCreate() const { return playOnCreate_; }
    // Play whenever the source becomes active and enabled, starting with its creation.
    void SetPlayOnCreate(bool play) { playOnCreate_ = play; }
    bool Muted() const { return mute_; }
    // A muted source keeps playing, silently.
    void SetMute(bool mute) { mute_ = mute; }
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 4.0f;
    float Pitch() const { return pitch_; }
    // Playback speed of everything on the source, clamped to kMinPitch..kMaxPitch: 2 plays
    // an octave higher and twice as fast; a change applies from the next mixed sample.
    void SetPitch(float pitch);

    // Plays the main clip from its start; nothing when the clip is missing or the
    // source is not active and enabled.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    // Holds every voice where it is, one-shots started later included, until UnPause or Play.
    void Pause();
    void UnPause();
    // The main clip is playing and not paused; one-shots do not count.
    bool IsPlaying() const { return main_.has_value() && !paused_; }
    bool IsPaused() const { return paused_; }
    // Plays `clip` once over whatever the source plays, at Volume() x `volumeScale`
    // (0 or more); nothing for a missing clip or a source not active and enabled.
    void PlayOneShot(ClipRef clip, float volumeScale = 1.0f);
    // Seconds into the main clip; 0 when none is playing or paused.
    double Time() const;

    // The main clip's voice when one is playing or paused.
    const std::optional<Voice>& MainVoice() const { return main_; }
    const std::vector<Voice>& OneShots() const { return oneShots_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    bool CanPlay(const ClipRef& clip, const char* what) const;
    // Moves the voices on by up to `seconds` of real time; `now` is the current real time.
    void Advance(double seconds, double now);

    ClipRef clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnCreate_ = false;
    bool mute_ = false;
    float pitch_ = 1.0f;
    bool paused_ = false;
    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
};

}  // namespace engine
