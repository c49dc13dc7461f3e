/*
 * Both classes work through the input's single update hook: the recorder appends one captured
 * state per Update, and the player restores one per Update. The hook captures `this`, so the
 * destructors take it off before the object goes.
 */
#include "engine/input/InputRecorder.h"

#include <utility>

#include "engine/input/Input.h"

namespace engine {

InputRecorder::InputRecorder(Input& input, std::uint64_t seed, std::string scene) : input_(input) {
    run_.seed = seed;
    run_.scene = std::move(scene);
    input_.SetUpdateHook([this](Input& in, float seconds) {
        run_.frames.push_back(InputRecording::Frame{.seconds = seconds, .input = in.Capture()});
    });
}

InputRecorder::~InputRecorder() { Stop(); }

void InputRecorder::Stop() {
    if (!recording_) return;
    recording_ = false;
    input_.SetUpdateHook({});
}

InputPlayer::InputPlayer(Input& input, InputRecording run) : input_(input), run_(std::move(run)) {
    input_.SetUpdateHook([this](Input& in, float) { Play(in); });
}

InputPlayer::~InputPlayer() { Release(); }

float InputPlayer::NextFrameSeconds() const { return Finished() ? 0.0f : run_.frames[next_].seconds; }

void InputPlayer::Release() {
    if (released_) return;
    released_ = true;
    input_.SetUpdateHook({});
    input_.Reset();
}

void InputPlayer::Play(Input& input) {
    // After the last frame the hook stays installed but changes nothing, so device input passes
    // through until Release().
    if (Finished()) return;
    input.Restore(run_.frames[next_].input);
    ++next_;
}

}  // namespace engine
