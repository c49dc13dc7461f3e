#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"

namespace packages::analytics {

enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete" or "fail".
std::string_view StatusName(ProgressionStatus status);

// The analytics stand-in of one runtime: every event becomes one JSON line, appended to
// "analytics.jsonl" in the data folder (kept in memory only when the runtime has none).
// Main thread only.
class Analytics : public engine::RuntimeSystem {
public:
    static constexpr std::string_view kFileName = "analytics.jsonl";

    explicit Analytics(engine::Runtime& runtime);

    // The current runtime's analytics, made on first use.
    static Analytics& Current();

    // Records the initialisation event; later calls record nothing.
    static void Initialize();
    // Records a progression event with its text.
    static void NewProgressionEvent(ProgressionStatus status, std::string_view text);

    bool Initialized() const { return initialized_; }
    // Every line recorded in this run, oldest first, whether or not it reached the file.
    const std::vector<std::string>& Lines() const { return lines_; }
    // The file the lines go to; none without a data folder.
    const std::optional<std::filesystem::path>& FilePath() const { return file_; }

private:
    void Record(std::string line);

    engine::Runtime& runtime_;
    std::optional<std::filesystem::path> file_;
    std::vector<std::string> lines_;
    std::uint64_t sequence_ = 0;
    bool initialized_ = false;
    bool failing_ = false;  // the last write failed; logged once until one succeeds
};

}  // namespace packages::analytics
