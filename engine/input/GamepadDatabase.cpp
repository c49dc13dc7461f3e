#include "engine/input/GamepadDatabase.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataFile.h"

namespace engine {

int GamepadDatabase::Load(const std::filesystem::path& file) {
    const FileRead read = ReadBoundedFile(file, kMaxBytes);
    if (read.status == FileRead::Status::Missing) return 0;
    if (!read.Good()) {
        Log::Error("input", "gamepad mappings " + file.string() + " not read: " +
                                (read.status == FileRead::Status::TooLarge
                                     ? "it is larger than " + std::to_string(kMaxBytes) + " bytes"
                                     : read.reason));
        return -1;
    }
    // One mapping a line; SDL skips comments, other platforms' lines and what it cannot read,
    // so lines are added one by one and counted.
    int added = 0;
    std::size_t start = 0;
    while (start < read.bytes.size()) {
        std::size_t end = read.bytes.find('\n', start);
        if (end == std::string::npos) end = read.bytes.size();
        std::string line = read.bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        // A line for another platform is not this machine's.
        if (const std::size_t at = line.find("platform:"); at != std::string::npos) {
            const std::string platform = SDL_GetPlatform();
            if (line.compare(at + 9, platform.size(), platform) != 0) continue;
        }
        if (SDL_GameControllerAddMapping(line.c_str()) >= 0) ++added;
    }
    Log::Info("input", std::to_string(added) + " gamepad mappings from " + file.string());
    return added;
}

}  // namespace engine
