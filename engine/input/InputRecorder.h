#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/InputRecording.h"

namespace engine {

class Input;

// Records every frame's length and input state from the moment it is made until it stops
// or goes, through the input's update hook (which it takes for itself).
class InputRecorder {
public:
    InputRecorder(Input& input, std::uint64_t seed, std::string scene);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Stops taking frames; what was recorded stays.
    void Stop();
    bool Recording() const { return recording_; }
    std::size_t FrameCount() const { return run_.frames.size(); }
    const InputRecording& Run() const { return run_; }

private:
    Input& input_;
    InputRecording run_;
    bool recording_ = true;
};

// Plays a recording back: each frame's input state replaces what the devices reported, right
// after the input's update, until the recording ends. Release() (or the player's end) then lets
// go of whatever the run still held, and the devices drive the input again. Run each frame with
// NextFrameSeconds() for the replay to repeat the recorded run.
class InputPlayer {
public:
    InputPlayer(Input& input, InputRecording run);
    ~InputPlayer();
    InputPlayer(const InputPlayer&) = delete;
    InputPlayer& operator=(const InputPlayer&) = delete;

    bool Finished() const { return next_ >= run_.frames.size(); }
    // The recorded length of the frame to run next, seconds; 0 once finished.
    float NextFrameSeconds() const;
    std::size_t FramesPlayed() const { return next_; }
    const InputRecording& Run() const { return run_; }
    // Stops playing: nothing stays held (no up is reported) and the devices drive the input.
    void Release();

private:
    void Play(Input& input);
    Input& input_;
    InputRecording run_;
    std::size_t next_ = 0;
    bool released_ = false;
};

}  // namespace engine
