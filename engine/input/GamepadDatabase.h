#pragma once

#include <filesystem>

namespace engine {

// SDL's game-controller database in its own mapping format (gamecontrollerdb.txt), read from
// the data folder so that a player can teach the game a pad SDL does not know. The file is
// outside input: a regular file only, no symbolic link followed, at most kMaxBytes; a missing
// one is no error. Lines SDL cannot read are skipped. Returns the number of mappings added;
// -1 (with one line) when the file is there but refused. SDL's controller part must be up.
class GamepadDatabase {
public:
    static constexpr std::size_t kMaxBytes = 2 * 1024 * 1024;
    static int Load(const std::filesystem::path& file);
};

}  // namespace engine
