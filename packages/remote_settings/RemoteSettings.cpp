/*
 * Reads a settings file once into a single shared state and answers lookups by key and type from
 * it. FetchOnce builds the map aside and hands it over only when its checks have passed, so the
 * getters see the complete set or nothing. Before a fetch, and after a failed one, they return the
 * caller's default.
 */
#include "packages/remote_settings/RemoteSettings.h"

#include <climits>
#include <map>
#include <string>
#include <variant>

#include "engine/core/Log.h"
#include "engine/platform/SettingsFile.h"

namespace packages::remote_settings {

namespace {

constexpr const char* kLog = "remote_settings";

struct State {
    bool fetched = false;
    bool good = false;
    // The transparent std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, std::variant<int, bool>, std::less<>> values;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

bool RemoteSettings::FetchOnce(const std::filesystem::path& backend) {
    State& s = S();
    if (s.fetched) return s.good;
    // Set before reading, so a failed fetch also counts and is not tried again until Reset.
    s.fetched = true;
    engine::SettingsFile file = engine::SettingsFile::Read(backend);
    std::map<std::string, std::variant<int, bool>, std::less<>> values;
    const std::vector<std::string> keys = file.Keys();
    if (keys.size() > static_cast<std::size_t>(kMaxKeys)) {
        engine::Log::Error(kLog, "remote settings " + file.Name() + " hold more than " + std::to_string(kMaxKeys) +
                                     " keys; every key takes its default");
        return false;
    }
    for (const std::string& key : keys) {
        if (key.size() > 64) {
            engine::Log::Error(kLog, "remote settings " + file.Name() + " hold a key longer than 64 bytes; every key "
                                     "takes its default");
            return false;
        }
        if (file.KindOf(key) == engine::SettingsFile::Value::Kind::Bool) values[key] = file.Bool(key, false);
        else values[key] = file.Int(key, 0, INT_MIN, INT_MAX);
    }
    // Asked once the values are read; on false the local map is dropped and no partial set gets
    // through.
    if (!file.Report(kLog)) return false;
    s.values = std::move(values);
    s.good = true;
    engine::Log::Info(kLog, "fetched " + std::to_string(s.values.size()) + " remote settings");
    return true;
}

bool RemoteSettings::Fetched() { return S().fetched; }

int RemoteSettings::GetInt(std::string_view key, int defaultValue) {
    const State& s = S();
    const auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    // get_if gives null for the other type: a stored true read here yields defaultValue, not 1.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

bool RemoteSettings::GetBool(std::string_view key, bool defaultValue) {
    const State& s = S();
    const auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const bool* value = std::get_if<bool>(&it->second);
    return value ? *value : defaultValue;
}

// Ignores the type, so a key can be present and GetInt still return its default.
bool RemoteSettings::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

void RemoteSettings::Reset() { S() = State{}; }

}  // namespace packages::remote_settings
