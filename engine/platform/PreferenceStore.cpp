/*
 * Keeps preferences in memory under one lock and copies them to disk from a background thread. A
 * change raises a generation number and starts a deadline; when that passes, the flusher
 * serialises a snapshot under the value lock and writes it with the lock released. An explicit
 * save and the destructor take the same path, one at a time. Where both locks are held, the save
 * lock is taken first, then the value lock. On disk a new file is written and flushed under a
 * temporary name, the old main file becomes the backup, and a rename puts the new one in place.
 */
#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/PreferenceFile.h"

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

// Call it straight after the failing system call, since a later call may overwrite errno.
std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

enum class ReadStatus { Missing, Good, Damaged };

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string reason;
    PreferenceFile::Map values;
};

// Missing means there is nothing to read; a file that exists but cannot be read or parsed counts
// as Damaged. In both cases values stays empty, because Parse fills it only on success.
ReadResult ReadStore(const std::filesystem::path& file) {
    ReadResult result;
    // Never through a link, never blocking on a FIFO put where the store should be.
    FileRead read = ReadBoundedFile(file, PreferenceFile::kMaxBytes);
    if (read.status == FileRead::Status::Missing) return result;
    result.status = ReadStatus::Damaged;
    if (!read.Good()) {
        result.reason = "cannot read: " + read.reason;
        return result;
    }
    if (auto problem = PreferenceFile::Parse(read.bytes, result.values)) {
        result.reason = *problem;
        return result;
    }
    result.status = ReadStatus::Good;
    return result;
}

// Writes `content` to a fresh `file` and flushes it to the disk before returning.
bool WriteSynced(const std::filesystem::path& file, std::string_view content, std::string& error) {
    const int fd = CreateFresh(file, error);
    if (fd < 0) return false;
    std::string why;
    if (!WriteAll(fd, content, why)) {
        error = "cannot write " + file.string() + ": " + why;
        ::close(fd);
        return false;
    }
    // The data must be on disk before the caller renames the file; otherwise a power cut could
    // leave the new name pointing at incomplete content.
    if (::fsync(fd) != 0) {
        error = "cannot flush " + file.string() + ": " + ErrnoText();
        ::close(fd);
        return false;
    }
    // A failing close also counts as a failed write, because some file systems report write errors
    // only here.
    if (::close(fd) != 0) {
        error = "cannot close " + file.string() + ": " + ErrnoText();
        return false;
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder, std::string& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // The text is built before close, which could change errno.
        error = "cannot flush the folder " + folder.string() + ": " + ErrnoText();
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    // Appends to the file name itself, where /= would add a path separator: prefs.dat becomes
    // prefs.dat.bak. All the names thus share one folder, which the renames and the hard link rely
    // on.
    out += std::string(suffix);
    return out;
}

int FloatToInt(float value, int defaultValue) {
    if (std::isnan(value)) return defaultValue;
    // 2147483648 is 2^31, the first float above INT_MAX, which has no exact float of its own. Both
    // bounds, and the infinities with them, are handled before the cast, so lround sees only
    // values that fit. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(std::lround(value));
}

bool SameValue(const std::variant<int, float, std::string>& a, const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) {
        // Comparing bits makes a NaN equal to itself, so setting it repeatedly causes no new
        // write, while 0.0 and -0.0 count as different values.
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
    // Load takes no lock, so it must finish before the flusher starts.
    Load();
    flusher = std::thread([this] { RunFlusher(); });
}

PreferenceStore::~PreferenceStore() {
    {
        std::lock_guard lock(mutex);
        // Set under the lock so that the flusher cannot miss it between testing the flag and
        // starting to wait.
        stopping = true;
    }
    wake.notify_all();
    flusher.join();
    // The flusher leaves its loop without saving what is pending, so the last write happens here,
    // after the join.
    Save();
}

void PreferenceStore::Load() {
    ReadResult main = ReadStore(mainFile);
    if (main.status == ReadStatus::Good) {
        values = std::move(main.values);
        return;
    }
    // A missing main file leaves the flag true: there is nothing to link, so the existing backup
    // stays. A damaged one clears it until a save succeeds, so the backup is not overwritten with
    // damaged bytes.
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
    // Values taken from the backup do not count as a change, so the main file is written again
    // only after the next real one.
    if (backup.status == ReadStatus::Good) values = std::move(backup.values);
}

std::chrono::steady_clock::time_point PreferenceStore::Now() const {
    return timeSource ? timeSource() : std::chrono::steady_clock::now();
}

// The deadline runs from the first unsaved change, so steady writing cannot postpone it. With a
// delay of 1000 ms and changes at 0, 400 and 900 ms, one save at 1000 ms covers all three. Each
// wake-up goes back through the loop, so spurious ones do no harm.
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
        // Save locks this mutex itself, and it is not recursive.
        lock.unlock();
        Save();
        lock.lock();
    }
}

// The save lock comes first, so a caller waits for a write in progress before deciding whether
// anything is pending.
void PreferenceStore::Save() {
    std::lock_guard saveLock(saveMutex);
    std::string content;
    std::uint64_t snapshot = 0;
    {
        std::lock_guard lock(mutex);
        if (generation == savedGeneration) return;
        content = PreferenceFile::Serialise(values);
        snapshot = generation;
        // Cleared with the snapshot, so a change made during the disk write starts a deadline of
        // its own.
        unsavedSince.reset();
    }
    // The disk work runs without the value lock so that reads never wait for it.
    std::string error;
    const bool ok = WriteFiles(content, error);
    {
        std::lock_guard lock(mutex);
        if (ok) {
            // Records the generation that was written, not the current one. If 7 was written while
            // a Set made it 8, the two still differ and 8 remains to be saved.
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
    // After a failed explicit Save the flusher may be waiting without a deadline; this makes it
    // see the new one.
    wake.notify_all();
    // One line per run of failures: the flusher retries every delay and would repeat it.
    if (!lastWriteFailed) Log::Error("prefs", "cannot save preferences to " + mainFile.string() + ": " + error);
    lastWriteFailed = true;
}

bool PreferenceStore::WriteFiles(const std::string& content, std::string& error) {
    // A file the next start would refuse as too large must not replace a good one.
    if (content.size() > PreferenceFile::kMaxBytes) {
        error = "the preferences have grown past " + std::to_string(PreferenceFile::kMaxBytes) + " bytes";
        return false;
    }
    if (!WriteSynced(tempFile, content, error)) {
        ::unlink(tempFile.c_str());  // a partial file only takes space
        return false;
    }
    // The previous file becomes the backup through a second name and a rename, so the
    // main file stays whole until the rename below replaces it.
    if (mainIsGood) {
        ::unlink(backupTempFile.c_str());
        // link fails if the target name exists, hence the unlink of any leftover first. ENOENT
        // means there is no main file yet, so there is nothing to back up. A failed backup is
        // logged but does not stop the save.
        bool backedUp = ::link(mainFile.c_str(), backupTempFile.c_str()) == 0;
        if (!backedUp && errno != ENOENT) {
            // No hard links here (or across mounts): copy instead.
            const FileRead previous = ReadBoundedFile(mainFile, PreferenceFile::kMaxBytes);
            std::string readError = previous.reason;
            if (previous.Good()) backedUp = WriteSynced(backupTempFile, previous.bytes, readError);
            if (!backedUp && previous.status != FileRead::Status::Missing) {
                Log::Error("prefs", "cannot refresh the backup " + backupFile.string() + ": " + readError);
            }
        }
        if (backedUp && ::rename(backupTempFile.c_str(), backupFile.c_str()) != 0) {
            Log::Error("prefs", "cannot refresh the backup " + backupFile.string() + ": " + ErrnoText());
            ::unlink(backupTempFile.c_str());
        }
    }
    // rename replaces the target in one step, so a reader finds either the old file or the new
    // one.
    if (::rename(tempFile.c_str(), mainFile.c_str()) != 0) {
        error = "cannot replace " + mainFile.string() + ": " + ErrnoText();
        ::unlink(tempFile.c_str());
        return false;
    }
    // A bare file name has no parent path, so the current folder is flushed instead. Without this
    // flush the renames themselves might not survive a power cut.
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
    // Ints beyond 2^24 may lose their last digits: 16777217 becomes 16777216.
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
// The argument's type picks the variant's alternative, so the view is turned into a std::string
// first.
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
        // A deadline is already running and the flusher knows of it; the raised generation is
        // enough to include this change.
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
    // The index follows the order of the variant's alternatives: int, float, string.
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
        // 0.1f gives "0.1", where std::to_string would give "0.100000".
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *f);
        return std::string(buffer.data(), result.ptr);
    }
    return std::get<std::string>(it->second);
}

// Needs no lock, as the path does not change after construction.
const std::filesystem::path& PreferenceStore::File() const { return mainFile; }

}  // namespace engine
