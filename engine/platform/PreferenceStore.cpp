#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// File layout, all lengths in bytes so that keys and texts may hold anything:
//   pedicab-prefs 1\n
//   entries <n>\n
//   i <key length> <key> <decimal>\n
//   f <key length> <key> <8 hex digits of the IEEE bits>\n
//   t <key length> <key> <text length> <text>\n
//   crc32 <8 hex digits>\n      (CRC-32 of every byte before this line)
constexpr std::string_view kHeader = "pedicab-prefs 1\n";
constexpr std::string_view kHeaderName = "pedicab-prefs ";
constexpr std::string_view kTrailerName = "crc32 ";
constexpr std::size_t kTrailerSize = kTrailerName.size() + 8 + 1;

using ValueMap = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

std::uint32_t Crc32(std::string_view data) {
    static constexpr std::array<std::uint32_t, 256> table = MakeCrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : data) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void AppendHex8(std::string& out, std::uint32_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    for (int shift = 28; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xFu];
}

std::string Serialise(const ValueMap& values) {
    std::string out(kHeader);
    out += "entries " + std::to_string(values.size()) + "\n";
    for (const auto& [key, value] : values) {
        const char* tag = value.index() == 0 ? "i " : value.index() == 1 ? "f " : "t ";
        out += tag + std::to_string(key.size()) + " " + key + " ";
        if (const int* i = std::get_if<int>(&value)) {
            out += std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            AppendHex8(out, std::bit_cast<std::uint32_t>(*f));
        } else {
            const std::string& text = std::get<std::string>(value);
            out += std::to_string(text.size()) + " " + text;
        }
        out += '\n';
    }
    const std::uint32_t crc = Crc32(out);
    out += kTrailerName;
    AppendHex8(out, crc);
    out += '\n';
    return out;
}

// Reads the body strictly: anything unexpected makes the file count as damaged.
class Reader {
public:
    explicit Reader(std::string_view text) : rest(text) {}

    bool Literal(std::string_view literal) {
        if (!rest.starts_with(literal)) return false;
        rest.remove_prefix(literal.size());
        return true;
    }

    template <typename T>
    bool Number(T& out, int base = 10, std::size_t exactDigits = 0) {
        const char* begin = rest.data();
        const auto [end, error] = std::from_chars(begin, begin + rest.size(), out, base);
        const auto used = static_cast<std::size_t>(end - begin);
        if (error != std::errc() || used == 0 || (exactDigits != 0 && used != exactDigits)) return false;
        rest.remove_prefix(used);
        return true;
    }

    bool Bytes(std::size_t count, std::string_view& out) {
        if (count > rest.size()) return false;
        out = rest.substr(0, count);
        rest.remove_prefix(count);
        return true;
    }

    bool Char(char& out) {
        if (rest.empty()) return false;
        out = rest.front();
        rest.remove_prefix(1);
        return true;
    }

    bool AtEnd() const { return rest.empty(); }

private:
    std::string_view rest;
};

// Empty when `data` is a complete, intact store; otherwise why it is not.
std::optional<std::string> Parse(std::string_view data, ValueMap& out) {
    if (data.empty()) return "the file is empty";
    if (!data.starts_with(kHeader)) {
        return data.starts_with(kHeaderName) ? "unsupported format version" : "not a preference file (bad header)";
    }
    if (data.size() < kHeader.size() + kTrailerSize) return "truncated";
    const std::string_view trailer = data.substr(data.size() - kTrailerSize);
    const std::string_view covered = data.substr(0, data.size() - kTrailerSize);
    Reader trailerReader(trailer);
    std::uint32_t storedCrc = 0;
    if (!trailerReader.Literal(kTrailerName) || !trailerReader.Number(storedCrc, 16, 8) ||
        !trailerReader.Literal("\n")) {
        return "truncated (no checksum)";
    }
    if (Crc32(covered) != storedCrc) return "checksum mismatch";

    Reader reader(covered.substr(kHeader.size()));
    std::size_t count = 0;
    if (!reader.Literal("entries ") || !reader.Number(count) || !reader.Literal("\n")) return "bad entry count";
    ValueMap values;
    for (std::size_t n = 0; n < count; ++n) {
        char tag = 0;
        std::size_t keyLength = 0;
        std::string_view key;
        if (!reader.Char(tag) || !reader.Literal(" ") || !reader.Number(keyLength) || !reader.Literal(" ") ||
            !reader.Bytes(keyLength, key) || !reader.Literal(" ")) {
            return "bad entry " + std::to_string(n);
        }
        std::variant<int, float, std::string> value;
        bool ok = false;
        if (tag == 'i') {
            int i = 0;
            ok = reader.Number(i);
            value = i;
        } else if (tag == 'f') {
            std::uint32_t bits = 0;
            ok = reader.Number(bits, 16, 8);
            value = std::bit_cast<float>(bits);
        } else if (tag == 't') {
            std::size_t textLength = 0;
            std::string_view text;
            ok = reader.Number(textLength) && reader.Literal(" ") && reader.Bytes(textLength, text);
            value = std::string(text);
        }
        if (!ok || !reader.Literal("\n")) return "bad entry " + std::to_string(n);
        if (!values.emplace(std::string(key), std::move(value)).second) return "duplicate key in entry " + std::to_string(n);
    }
    if (!reader.AtEnd()) return "unexpected data after the entries";
    out = std::move(values);
    return std::nullopt;
}

std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

enum class ReadStatus { Missing, Good, Damaged };

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string reason;
    ValueMap values;
};

// Reads the whole of `file`; false with `error` filled (and `missing` set for ENOENT) when it cannot.
bool ReadAll(const std::filesystem::path& file, std::string& out, std::string& error, bool& missing) {
    missing = false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A path through a plain file cannot exist either: that is a first start too.
        missing = errno == ENOENT || errno == ENOTDIR;
        error = ErrnoText();
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? "it is a folder" : "not a regular file";
        ::close(fd);
        return false;
    }
    out.clear();
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = ErrnoText();
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        out.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

ReadResult ReadStore(const std::filesystem::path& file) {
    ReadResult result;
    std::string data;
    bool missing = false;
    if (!ReadAll(file, data, result.reason, missing)) {
        result.status = missing ? ReadStatus::Missing : ReadStatus::Damaged;
        if (!missing) result.reason = "cannot read: " + result.reason;
        return result;
    }
    if (auto problem = Parse(data, result.values)) {
        result.status = ReadStatus::Damaged;
        result.reason = *problem;
        return result;
    }
    result.status = ReadStatus::Good;
    return result;
}

// Writes `content` to `file` and flushes it to the disk before returning.
bool WriteSynced(const std::filesystem::path& file, std::string_view content, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + file.string() + ": " + ErrnoText();
        return false;
    }
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) {
            error = "cannot write " + file.string() + ": " + ErrnoText();
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(fd) != 0) {
        error = "cannot flush " + file.string() + ": " + ErrnoText();
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot close " + file.string() + ": " + ErrnoText();
        return false;
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder, std::string& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error = "cannot flush the folder " + folder.string() + ": " + ErrnoText();
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += std::string(suffix);
    return out;
}

int FloatToInt(float value, int defaultValue) {
    if (std::isnan(value)) return defaultValue;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(std::lround(value));
}

bool SameValue(const std::variant<int, float, std::string>& a, const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file, std::chrono::milliseconds flushDelay,
                                 TimeSource source)
    : mainFile(std::move(file)),
      tempFile(WithSuffix(mainFile, ".tmp")),
      backupFile(WithSuffix(mainFile, ".bak")),
      backupTempFile(WithSuffix(mainFile, ".bak.tmp")),
      delay(std::max(flushDelay, std::chrono::milliseconds(0))),
      timeSource(std::move(source)) {
    Load();
    flusher = std::thread([this] { RunFlusher(); });
}

PreferenceStore::~PreferenceStore() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    flusher.join();
    Save();
}

void PreferenceStore::Load() {
    ReadResult main = ReadStore(mainFile);
    if (main.status == ReadStatus::Good) {
        values = std::move(main.values);
        return;
    }
    mainIsGood = main.status == ReadStatus::Missing;
    ReadResult backup = ReadStore(backupFile);
    if (main.status == ReadStatus::Damaged) {
        std::string line = "preference file " + mainFile.string() + " is damaged (" + main.reason + "); ";
        if (backup.status == ReadStatus::Good) line += "using the backup " + backupFile.string();
        else if (backup.status == ReadStatus::Missing) line += "there is no backup, starting empty";
        else line += "the backup is damaged too, starting empty";
        Log::Error("prefs", line);
    } else if (backup.status == ReadStatus::Good) {
        Log::Info("prefs", "preference file " + mainFile.string() + " is missing; using the backup " +
                               backupFile.string());
    }
    if (backup.status == ReadStatus::Damaged) {
        Log::Error("prefs", "backup preference file " + backupFile.string() + " is damaged (" + backup.reason + ")");
    }
    if (backup.status == ReadStatus::Good) values = std::move(backup.values);
}

std::chrono::steady_clock::time_point PreferenceStore::Now() const {
    return timeSource ? timeSource() : std::chrono::steady_clock::now();
}

void PreferenceStore::RunFlusher() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        if (!unsavedSince) {
            wake.wait(lock);
            continue;
        }
        const auto due = *unsavedSince + delay;
        if (Now() < due) {
            // A clock moved by hand says nothing when it moves: look again shortly.
            if (timeSource) wake.wait_for(lock, std::chrono::milliseconds(5));
            else wake.wait_until(lock, due);
            continue;
        }
        lock.unlock();
        Save();
        lock.lock();
    }
}

void PreferenceStore::Save() {
    std::lock_guard saveLock(saveMutex);
    std::string content;
    std::uint64_t snapshot = 0;
    {
        std::lock_guard lock(mutex);
        if (generation == savedGeneration) return;
        content = Serialise(values);
        snapshot = generation;
        unsavedSince.reset();
    }
    // The disk work runs without the value lock so that reads never wait for it.
    std::string error;
    const bool ok = WriteFiles(content, error);
    {
        std::lock_guard lock(mutex);
        if (ok) {
            savedGeneration = snapshot;
        } else if (!unsavedSince) {
            // Retry after another delay rather than in a tight loop.
            unsavedSince = Now();
        }
    }
    if (ok) {
        mainIsGood = true;
        lastWriteFailed = false;
        return;
    }
    wake.notify_all();
    // One line per run of failures: the flusher retries every delay and would repeat it.
    if (!lastWriteFailed) Log::Error("prefs", "cannot save preferences to " + mainFile.string() + ": " + error);
    lastWriteFailed = true;
}

bool PreferenceStore::WriteFiles(const std::string& content, std::string& error) {
    if (!WriteSynced(tempFile, content, error)) {
        ::unlink(tempFile.c_str());  // a partial file only takes space
        return false;
    }
    // The previous file becomes the backup through a second name and a rename, so the
    // main file stays whole until the rename below replaces it.
    if (mainIsGood) {
        ::unlink(backupTempFile.c_str());
        bool backedUp = ::link(mainFile.c_str(), backupTempFile.c_str()) == 0;
        if (!backedUp && errno != ENOENT) {
            // No hard links here (or across mounts): copy instead.
            std::string previous;
            std::string readError;
            bool missing = false;
            if (ReadAll(mainFile, previous, readError, missing)) {
                backedUp = WriteSynced(backupTempFile, previous, readError);
            }
            if (!backedUp && !missing) {
                Log::Error("prefs", "cannot refresh the backup " + backupFile.string() + ": " + readError);
            }
        }
        if (backedUp && ::rename(backupTempFile.c_str(), backupFile.c_str()) != 0) {
            Log::Error("prefs", "cannot refresh the backup " + backupFile.string() + ": " + ErrnoText());
            ::unlink(backupTempFile.c_str());
        }
    }
    if (::rename(tempFile.c_str(), mainFile.c_str()) != 0) {
        error = "cannot replace " + mainFile.string() + ": " + ErrnoText();
        ::unlink(tempFile.c_str());
        return false;
    }
    const std::filesystem::path folder = mainFile.has_parent_path() ? mainFile.parent_path() : ".";
    return SyncFolder(folder, error);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex);
    const auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    if (const float* f = std::get_if<float>(&it->second)) return FloatToInt(*f, defaultValue);
    return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex);
    const auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex);
    const auto it = values.find(key);
    if (it != values.end()) {
        if (const std::string* text = std::get_if<std::string>(&it->second)) return *text;
    }
    return std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void PreferenceStore::Set(std::string_view key, Value value) {
    {
        std::lock_guard lock(mutex);
        const auto it = values.find(key);
        // Games set the same value every frame; that must not keep the disk busy.
        if (it != values.end() && SameValue(it->second, value)) return;
        if (it == values.end()) values.emplace(std::string(key), std::move(value));
        else it->second = std::move(value);
        ++generation;
        if (unsavedSince) return;
        unsavedSince = Now();
    }
    wake.notify_all();
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex);
    return values.find(key) != values.end();
}

std::optional<PreferenceStore::Type> PreferenceStore::TypeOf(std::string_view key) const {
    std::lock_guard lock(mutex);
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    switch (it->second.index()) {
        case 0: return Type::Int;
        case 1: return Type::Float;
        default: return Type::Text;
    }
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::lock_guard lock(mutex);
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& entry : values) keys.push_back(entry.first);
    return keys;
}

std::string PreferenceStore::ValueText(std::string_view key) const {
    std::lock_guard lock(mutex);
    const auto it = values.find(key);
    if (it == values.end()) return "";
    if (const int* i = std::get_if<int>(&it->second)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&it->second)) {
        // Shortest text that reads back to the same float.
        std::array<char, 32> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *f);
        return std::string(buffer.data(), result.ptr);
    }
    return std::get<std::string>(it->second);
}

const std::filesystem::path& PreferenceStore::File() const { return mainFile; }

}  // namespace engine
