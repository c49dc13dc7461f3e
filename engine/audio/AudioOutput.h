#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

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
// their clip's end, and every start is recorded so that tests can check it.
class NullAudioOutput : public AudioOutput {
public:
    // The most recent starts kept; older ones drop off so long runs stay small.
    static constexpr std::size_t kMaxRecords = 4096;

    void OnPlay(const PlayRecord& record) override;
    void OnFrame(AudioSystem& system, double realSeconds) override;

    // Every start kept, oldest first.
    const std::deque<PlayRecord>& Records() const { return records_; }
    // The latest start of `clip`, or of any clip when `clip` is empty; nullptr when there is none.
    const PlayRecord* Last(std::string_view clip = {}) const;
    void ClearRecords() { records_.clear(); }

private:
    std::deque<PlayRecord> records_;
};

}  // namespace engine
