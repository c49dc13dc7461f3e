#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A small settings file from the data folder (the simulated services' behaviour, the device
// facts' override, the probe host): one JSON object of plain values, read as outside input.
// Values are taken by key with a default and a range. The first value of the wrong kind or
// out of its range marks the whole file bad, so that a caller keeps all of its defaults rather
// than half a file.
class SettingsFile {
public:
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    enum class Status { Missing, Good, Bad };

    // Reads `path`: a regular file only, no symbolic link followed, never blocking on a FIFO or
    // a device, at most kMaxBytes. Anything else is a bad file with its reason.
    static SettingsFile Read(const std::filesystem::path& path);
    // Reads `text` as the contents of a file called `name`.
    static SettingsFile Parse(std::string_view text, std::string name);

    Status GetStatus() const { return status_; }
    // Read, and every value taken so far fitted.
    bool Good() const { return status_ == Status::Good; }
    // Why the file is bad; empty otherwise.
    const std::string& Problem() const { return problem_; }
    const std::string& Name() const { return name_; }
    bool Has(std::string_view key) const;
    // Every key of the file, sorted.
    std::vector<std::string> Keys() const;

    // The value under `key`, or `fallback` when the key is absent (or the file is not good).
    bool Bool(std::string_view key, bool fallback);
    // A whole number within [min, max]; 3.0 is one, 2.5 and 1e300 are not.
    int Int(std::string_view key, int fallback, int min, int max);
    // A finite number within [min, max].
    float Float(std::string_view key, float fallback, float min, float max);
    // A text of at most `maxLength` bytes with no control characters.
    std::string Text(std::string_view key, std::string fallback, std::size_t maxLength = 256);
    // One of `choices`.
    std::string Choice(std::string_view key, std::string fallback, const std::vector<std::string>& choices);
    // A list of at most `maxItems` texts, each as Text() takes it.
    std::vector<std::string> TextList(std::string_view key, std::vector<std::string> fallback, std::size_t maxItems,
                                      std::size_t maxLength = 64);

    // Marks the file bad for a reason the caller found in the value under `key`.
    void Reject(std::string_view key, std::string_view why) { Fail(key, why); }

    // The one line the file earns under `category`: none when it was read and every value fitted,
    // an information line when it is missing, an error line with the first problem when it is bad.
    // True when good.
    bool Report(std::string_view category) const;

    struct Value {
        enum class Kind { Null, Bool, Number, Text, List, Object };
        Kind kind = Kind::Null;
        bool boolean = false;
        bool integral = false;       // an integer that fits 64 bits; `whole` holds it exactly
        std::int64_t whole = 0;
        double number = 0.0;
        std::string text;
        std::vector<std::string> list;
        bool listOfTexts = true;
    };
    // The kind of the value under `key`; Null when it is absent too.
    Value::Kind KindOf(std::string_view key) const;

private:
    SettingsFile(Status status, std::string name, std::string problem);
    const Value* Find(std::string_view key) const;
    void Fail(std::string_view key, std::string_view why);

    Status status_;
    std::string name_;
    std::string problem_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
