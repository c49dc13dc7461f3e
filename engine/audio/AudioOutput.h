#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioSystem;

// One voice starting, as the output was told of it.
struct PlayRecord {
    std::string clip;
    std::string source;  // the source's object path
    float gain = 0.0f;   // source volume x one-shot scale x master volume when it started; 0 when muted
    bool oneShot = false;
    double realTime = 0.0;
};

// Where the mix goes: a sound device, or nothing at all.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // A voice has started.
    virtual void OnPlay(const PlayRecord& record) = 0;
    // Once a frame, at its end; `realSeconds` is the frame's real length.
    virtual void OnFrame(AudioSystem& system, double realSeconds) = 0;
};

// The headless output: no sound, but voices move on with real time and end at
// their clip's end, and every start is recorded so that tests can check it. On
// request it also mixes what a device would have played into memory.
class NullAudioOutput : public AudioOutput {
public:
    // The most recent starts kept; older ones drop off so long runs stay small.
    static constexpr std::size_t kMaxRecords = 4096;
    // The longest capture kept, so a capture left running cannot grow without end.
    static constexpr double kMaxCaptureSeconds = 600.0;

    void OnPlay(const PlayRecord& record) override;
    void OnFrame(AudioSystem& system, double realSeconds) override;

    // Every start kept, oldest first.
    const std::deque<PlayRecord>& Records() const { return records_; }
    // The latest start of `clip`, or of any clip when `clip` is empty; nullptr when there is none.
    const PlayRecord* Last(std::string_view clip = {}) const;
    void ClearRecords() { records_.clear(); }

    // From the next frame on, mixes each frame's real length of sound at `sampleRate`
    // (8000 to 192000) onto Captured(), as a mono device would play it, for up to
    // `maxSeconds` (at most kMaxCaptureSeconds); what was captured before is dropped.
    void StartCapture(int sampleRate = 22050, double maxSeconds = 60.0);
    // Stops adding to Captured(), which keeps what it has.
    void StopCapture() { capturing_ = false; }
    bool Capturing() const { return capturing_; }
    // The captured mix, in [-1, 1], at CaptureRate() samples per second.
    const std::vector<float>& Captured() const { return captured_; }
    int CaptureRate() const { return captureRate_; }

private:
    std::deque<PlayRecord> records_;
    bool capturing_ = false;
    int captureRate_ = 22050;
    std::size_t captureLimit_ = 0;  // samples
    double captureCarry_ = 0.0;     // a part of a sample owed from the frames before
    std::vector<float> captured_;
};

}  // namespace engine
