#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogLine> lines;
    std::ofstream file;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(LogLevel level, std::string_view category, std::string_view text) {
    LogState& s = State();
    LogLine line{level, std::string(category), std::string(text)};
    const std::string formatted = Log::Format(line);
    std::lock_guard lock(s.mutex);
    if (s.echo) std::cerr << formatted << '\n';
    if (s.file.is_open()) {
        s.file << formatted << '\n';
        s.file.flush();
    }
    s.lines.push_back(std::move(line));
}

}  // namespace

void Log::Info(std::string_view category, std::string_view text) { Write(LogLevel::Info, category, text); }
void Log::Error(std::string_view category, std::string_view text) { Write(LogLevel::Error, category, text); }

void Log::SetFile(const std::filesystem::path& file) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (!file.empty()) s.file.open(file, std::ios::app);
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
        if ((line.category + ": " + line.text).find(fragment) != std::string::npos) return true;
    }
    return false;
}

void Log::Clear() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

std::string Log::Format(const LogLine& line) {
    std::string out = line.level == LogLevel::Error ? "[error] " : "[info] ";
    out += line.category;
    out += ": ";
    out += line.text;
    return out;
}

}  // namespace engine
