#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"
#include "engine/platform/SdlContext.h"

namespace engine {

struct SdlAudioDesc {
    int sampleRate = 48000;   // asked for, 8000 to 192000; the device may run at another rate
    int channels = 2;         // asked for, 1 to 8; the mono mix is copied to every channel
    int bufferFrames = 1024;  // frames per device callback, 64 to 16384
    std::string device;       // SDL's device name; empty for the default one
};

// Sound through an SDL audio device. The audio system stays on the main thread:
// once a frame, at its end, this output moves the model's voices on by the frame's
// real length (exactly as the null output does) and hands the device thread a
// snapshot of every sounding voice with its current gain, under a mutex the device
// thread only tries to take, so it never waits for a frame. The device thread mixes
// its own copy through Mix and moves its own positions on by the samples it plays;
// a voice it already plays keeps its place when a new snapshot comes, so frame
// boundaries cannot be heard. A device-level mute (for focus loss) sits above the
// master volume, which stays the game's.
class SdlAudioOutput : public AudioOutput {
public:
    // Opens the device and starts it; nullptr with one error line when it cannot.
    static std::unique_ptr<SdlAudioOutput> Open(const SdlAudioDesc& desc = {});
    // The SDL output, or the null output when no device opens (one error line), so a run never fails for sound.
    static std::unique_ptr<AudioOutput> OpenOrNull(const SdlAudioDesc& desc = {});
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Voices are picked up from the model at the frame's end; nothing to do at their start.
    void OnPlay(const PlayRecord& record) override;
    void OnFrame(AudioSystem& system, double realSeconds) override;

    // Silences the device without touching the master volume; takes effect with the next buffer.
    void SetDeviceMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
    bool DeviceMuted() const { return muted_.load(std::memory_order_relaxed); }

    // Stops or restarts the device pulling samples (the app went to the background and back);
    // the model's voices move on with the frames all the same.
    void SetDevicePaused(bool paused);

    // Samples per second the device runs at.
    int SampleRate() const { return sampleRate_; }
    // Channels per frame the device runs at.
    int Channels() const { return channels_; }

    // What the device callback does, under the device's lock: fills `interleaved`
    // (Channels() samples per frame, in [-1, 1]) and moves the device's voices on.
    void FillBuffer(std::span<float> interleaved);

private:
    // One voice as the device thread knows it, with what tells it apart from the others.
    struct Track {
        const void* source = nullptr;  // identity only, never read on the device thread
        const void* clip = nullptr;
        double startedAt = 0.0;
        bool oneShot = false;
        int ordinal = 0;  // among voices alike in all of the above
        MixVoice voice;
        bool SameVoice(const Track& other) const;
    };

    SdlAudioOutput() = default;
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    void Fill(std::span<float> interleaved);
    void TakeSnapshot();
    void Advance(int frames);

    SdlPartGuard audio_;
    std::uint32_t device_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::atomic<bool> muted_{false};

    std::mutex snapshotMutex_;
    std::vector<Track> snapshot_;  // written by the main thread, taken by the device thread
    bool snapshotReady_ = false;

    // The device thread's own state.
    std::vector<Track> tracks_;
    std::vector<MixVoice> mixVoices_;
    std::vector<float> mono_;
};

}  // namespace engine
