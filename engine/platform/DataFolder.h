#pragma once

#include <filesystem>
#include <optional>

namespace engine {

// Where the game keeps what it stores between runs.
class DataFolder {
public:
    // The folder for stored data: `overridePath` when given (and not empty), else
    // $XDG_DATA_HOME/pedicab, else $HOME/.local/share/pedicab, else ./pedicab-data.
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& overridePath);
    // Creates the folder (and parents); false and one error log line when it cannot.
    static bool Ensure(const std::filesystem::path& folder);
};

}  // namespace engine
