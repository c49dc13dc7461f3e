#pragma once

#include <filesystem>
#include <string_view>

namespace packages::remote_settings {

// The analytics backend's remote settings: integer and boolean values by key, fetched once a
// run. A settings file in the data folder stands for the backend.
class RemoteSettings {
public:
    // The file that stands for the backend, in the data folder.
    static constexpr const char* kSettingsFile = "remote_settings.json";
    static constexpr int kMaxKeys = 256;

    // Fetches the values from `backend` the first time it is called in a run; later calls do
    // nothing and return what the first one did. Every value must be true, false or a whole
    // number that fits 32 bits; a missing, damaged or out-of-range file (or one of more than
    // kMaxKeys keys) writes one log line and leaves no values, so every key takes its default.
    // True when values were fetched.
    static bool FetchOnce(const std::filesystem::path& backend);
    static bool Fetched();

    // The integer under `key`; `defaultValue` when it is missing or not an integer.
    static int GetInt(std::string_view key, int defaultValue);
    // The boolean under `key`; `defaultValue` when it is missing or not a boolean.
    static bool GetBool(std::string_view key, bool defaultValue);
    static bool HasKey(std::string_view key);

    // Back to the start of a run: nothing fetched (a test starts over).
    static void Reset();
};

}  // namespace packages::remote_settings
