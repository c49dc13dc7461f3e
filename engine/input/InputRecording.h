#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputState.h"

namespace engine {

// A recorded run: the scene it started in, the random seed, and every frame's length and
// input state in order. Played back on the same build and the same content, the run repeats.
struct InputRecording {
    // Bumped whenever the file layout or the meaning of what it holds changes; a file of another
    // version is refused rather than played wrongly.
    static constexpr std::uint32_t kFormatVersion = 1;
    // Larger files are refused unread.
    static constexpr std::uint64_t kMaxFileBytes = 64ull * 1024 * 1024;

    struct Frame {
        float seconds = 0.0f;  // the frame's real length
        InputState input;
        bool operator==(const Frame&) const = default;
    };

    std::uint64_t seed = 1;
    std::string scene;  // the scene loaded before the first frame
    std::vector<Frame> frames;

    // The file's bytes: a header, the frames (each only with what changed since the one
    // before) and a checksum.
    std::string Encode() const;
    // The recording in `bytes`; empty, with `problem` saying why, when it is damaged, of another
    // format version or not a recording at all.
    static std::optional<InputRecording> Decode(std::string_view bytes, std::string& problem);

    // Reads a recording file: a regular file only, no symbolic link followed, within the size
    // cap. Empty and one error line (category "input") naming the file when it cannot be used.
    static std::optional<InputRecording> Load(const std::filesystem::path& file);
    // Writes through a fresh temporary file beside `file`, flushed, then renamed over it;
    // false and one error line when it cannot.
    bool Save(const std::filesystem::path& file) const;
};

}  // namespace engine
