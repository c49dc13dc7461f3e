#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace engine {

// Typed values by key. Reads and writes work on memory; a background flusher puts
// every write on disk within the flush delay, through a temporary file, a backup of
// the previous good file and a rename, so that a killed process loses nothing older.
// Safe to use from several threads.
class PreferenceStore {
public:
    enum class Type { Int, Float, Text };
    // Where the flush delay is measured; empty: the steady clock.
    using TimeSource = std::function<std::chrono::steady_clock::time_point()>;

    // Opens the store kept in `file` (created on first write); reads the last good copy. Tests
    // may pass a `timeSource` they move by hand, so that a delay passes without waiting for it.
    explicit PreferenceStore(std::filesystem::path file,
                             std::chrono::milliseconds flushDelay = std::chrono::seconds(1),
                             TimeSource timeSource = {});
    // Writes what is pending and stops the flusher.
    ~PreferenceStore();

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The int under `key`; a float converts (rounded to nearest, saturated; NaN gives the default).
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // The float under `key`; an int converts.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    // The text under `key`; a number gives the default.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // Stores `value` under `key`, replacing any value of another type; seen by later reads at once.
    void SetInt(std::string_view key, int value);
    // Stores `value` under `key`, replacing any value of another type; seen by later reads at once.
    void SetFloat(std::string_view key, float value);
    // Stores `value` under `key`, replacing any value of another type; seen by later reads at once.
    void SetString(std::string_view key, std::string_view value);

    // True when a value of any type is stored under `key`.
    bool HasKey(std::string_view key) const;
    // The type stored under `key`, empty when absent.
    std::optional<Type> TypeOf(std::string_view key) const;
    // Every stored key, sorted.
    std::vector<std::string> Keys() const;
    // The stored value as text, for dumps ("" when absent).
    std::string ValueText(std::string_view key) const;

    // Puts pending writes on disk before returning; does nothing when nothing is pending.
    void Save();
    // The main file of the store.
    const std::filesystem::path& File() const;

private:
    using Value = std::variant<int, float, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    void Set(std::string_view key, Value value);
    void Load();
    void RunFlusher();
    // Replaces the files on disk with `content`; false and `error` filled when it could not.
    bool WriteFiles(const std::string& content, std::string& error);
    std::chrono::steady_clock::time_point Now() const;

    std::filesystem::path mainFile;
    std::filesystem::path tempFile;
    std::filesystem::path backupFile;
    std::filesystem::path backupTempFile;
    std::chrono::milliseconds delay;
    TimeSource timeSource;

    mutable std::mutex mutex;  // guards the fields below up to the flusher's
    std::condition_variable wake;
    Map values;
    std::uint64_t generation = 0;       // counts changes
    std::uint64_t savedGeneration = 0;  // the change that is on disk
    std::optional<std::chrono::steady_clock::time_point> unsavedSince;
    bool stopping = false;

    std::mutex saveMutex;  // one write to disk at a time; guards the two flags below
    bool mainIsGood = true;  // a damaged main file must never become the backup
    bool lastWriteFailed = false;

    std::thread flusher;
};

}  // namespace engine
