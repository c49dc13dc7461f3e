#pragma once

// A recorded stunt run: the inputs of every frame, with the seed and a format version, and
// the simple autopilot that drove the recording.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace stunt_run {

inline constexpr int kFormatVersion = 1;
inline constexpr float kFrameSeconds = 1.0f / 60.0f;

// One frame's inputs.
struct Input {
    float vertical = 0.0f;    // "Vertical": pedal 1, brake -1
    float horizontal = 0.0f;  // "Horizontal": steer
    bool nitro = false;       // the nitro key ("n") held
    friend bool operator==(const Input&, const Input&) = default;
};

struct Recording {
    std::uint64_t seed = 1;
    std::vector<Input> frames;
};

// Text: "pedicab-stunt-run VERSION", "seed N", then lines "COUNT VERTICAL HORIZONTAL NITRO",
// each the same inputs for COUNT frames. Empty when the file is missing or malformed.
std::optional<Recording> Read(const std::filesystem::path& file, std::string* error = nullptr);
bool Write(const std::filesystem::path& file, const Recording& run);
// The same inputs as a script for the executable ("axis", "key" and "frames" lines), ending
// with the expectations that the level was completed and `coins` stored.
bool WriteScript(const std::filesystem::path& file, const Recording& run, int coins);

// Applies `input` to the runtime's axes and keys for the next frame.
void Apply(engine::Runtime& runtime, const Input& input, const Input& previous);

// The autopilot's inputs for the frame about to run, from the stunt level's state.
Input Autopilot(engine::Runtime& runtime);

}  // namespace stunt_run
