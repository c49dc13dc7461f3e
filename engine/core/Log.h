#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string category;
    std::string text;
};

// The process-wide log: every line goes to stderr (unless muted), to the log file
// when one is set, and into memory so that tests and scripts can read it back.
// Safe to call from any thread.
class Log {
public:
    static void Info(std::string_view category, std::string_view text);
    static void Error(std::string_view category, std::string_view text);

    // Appends to `file` from now on, beginning with a line that marks the run's start; every line
    // in the file carries the local time to the millisecond. An empty path stops writing to a file.
    static void SetFile(const std::filesystem::path& file);
    static void SetEcho(bool toStderr);

    static std::vector<LogLine> Snapshot();
    // True when a line whose text or "category: text" contains `fragment` was written.
    static bool Contains(std::string_view fragment);
    static void Clear();

    static std::string Format(const LogLine& line);
};

}  // namespace engine
