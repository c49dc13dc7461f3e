#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {
namespace {

// An empty variable counts as unset, as the XDG rules say.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::filesystem::path DataFolder::Resolve(const std::optional<std::filesystem::path>& overridePath) {
    if (overridePath && !overridePath->empty()) return *overridePath;
#if defined(__ANDROID__) || !defined(__linux__)
    // Phones and other systems have their own place for an app's files, which SDL knows. The
    // desktop keeps the XDG folder below, where players' saves already are.
    if (char* pref = SDL_GetPrefPath("pedicab", "pedicab")) {
        std::filesystem::path folder(pref);
        SDL_free(pref);
        return folder;
    }
#endif
    if (const char* dataHome = NonEmptyEnv("XDG_DATA_HOME")) return std::filesystem::path(dataHome) / "pedicab";
    if (const char* home = NonEmptyEnv("HOME")) return std::filesystem::path(home) / ".local" / "share" / "pedicab";
    return std::filesystem::path("./pedicab-data");
}

bool DataFolder::Ensure(const std::filesystem::path& folder) {
    if (folder.empty()) {
        Log::Error("platform", "cannot create the data folder: the path is empty");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && std::filesystem::is_directory(folder, error)) return true;
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    Log::Error("platform", "cannot create the data folder " + folder.string() + ": " + error.message());
    return false;
}

}  // namespace engine
