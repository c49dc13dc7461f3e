/*
 * Turns each message into a line and sends it to stderr, an optional file and memory, all under
 * one mutex, so the three keep the same order across threads. The shared state also holds the file
 * descriptor and echo flag, which the setters change under that mutex. Lines in memory pile up
 * until they are cleared.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// The mutex guards every other field; a file of -1 means none is open.
struct LogState {
    std::mutex mutex;
    std::vector<LogLine> lines;
    int file = -1;  // appended to; a regular file, never through a symlink
    bool echo = true;
};

// One write may take only part of the text: if 60 of 100 bytes go out, the loop sends the other
// 40. Callers hold the mutex, so lines cannot interleave.
void Append(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a full disk loses log lines, never the game
        done += static_cast<std::size_t>(n);
    }
}

// Built on first use, so logging already works during static initialisation.
LogState& State() {
    static LogState state;
    return state;
}

// Local wall-clock time to the millisecond, as "2026-12-25 22:31:05.123".
std::string Stamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // The date and time take 19 characters, so the milliseconds fit easily in the 21 bytes left.
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(millis));
    return text;
}

void Write(LogLevel level, std::string_view category, std::string_view text) {
    LogState& s = State();
    LogLine line{level, std::string(category), std::string(text)};
    const std::string formatted = Log::Format(line);
    std::lock_guard lock(s.mutex);
    if (s.echo) std::cerr << formatted << '\n';
    // Stamped under the lock, so stamps are taken in the order lines reach the file.
    if (s.file >= 0) Append(s.file, Stamp() + ' ' + formatted + '\n');
    s.lines.push_back(std::move(line));
}

}  // namespace

void Log::Info(std::string_view category, std::string_view text) { Write(LogLevel::Info, category, text); }
void Log::Error(std::string_view category, std::string_view text) { Write(LogLevel::Error, category, text); }

void Log::SetFile(const std::filesystem::path& file) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so a failed switch leaves file logging off.
    if (s.file >= 0) ::close(s.file);
    s.file = -1;
    if (file.empty()) return;
    // No link followed, and a FIFO never blocks the start: only a regular file is appended to.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    // Saved now because later calls may overwrite errno.
    const int openError = errno;
    struct stat st {};
    // Checks the opened descriptor, not the path, which could come to name another file in
    // between.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        const std::string why = fd < 0 && openError == ELOOP ? "it is a symbolic link"
                                : fd < 0 && openError != ENXIO && openError != EISDIR
                                    ? "it cannot be opened (" + std::string(std::strerror(openError)) + ")"
                                    : "it is not a regular file";
        // Built by hand because Log::Error would lock the mutex already held here.
        LogLine line{LogLevel::Error, "log",
                     "cannot append to " + file.string() + " (" + why + "); logging to the console only"};
        // Said on the console and kept in memory: there is no file to say it in.
        if (s.echo) std::cerr << Log::Format(line) << '\n';
        s.lines.push_back(std::move(line));
        return;
    }
    s.file = fd;
    // Runs append to one file; each starts with a line of its own.
    Append(s.file, Stamp() + " ---- run started, process " + std::to_string(::getpid()) + " ----\n");
}

void Log::SetEcho(bool toStderr) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = toStderr;
}

std::vector<LogLine> Log::Snapshot() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.lines;
}

bool Log::Contains(std::string_view fragment) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (const LogLine& line : s.lines) {
        if (line.text.find(fragment) != std::string::npos) return true;
        // Finds fragments that span both parts, such as "log: cannot".
        if ((line.category + ": " + line.text).find(fragment) != std::string::npos) return true;
    }
    return false;
}

// Empties memory only; the file keeps its lines.
void Log::Clear() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

// Takes no lock, so it can be called with the mutex held.
std::string Log::Format(const LogLine& line) {
    std::string out = line.level == LogLevel::Error ? "[error] " : "[info] ";
    out += line.category;
    out += ": ";
    out += line.text;
    return out;
}

}  // namespace engine
