#include "packages/analytics/Analytics.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFile.h"

namespace packages::analytics {

std::string_view StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "unknown";
}

namespace {

// One event as one line. Sequence and game time let a reader order and place events
// across the runs that share the file. Texts come from the game and may hold anything;
// bytes that are not UTF-8 are replaced rather than lose the event.
std::string Line(nlohmann::json event, std::uint64_t sequence, double time) {
    event["seq"] = sequence;
    event["time"] = time;
    return event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Analytics::Analytics(engine::Runtime& runtime) : runtime_(runtime) {
    if (const auto& folder = runtime_.DataFolder()) file_ = *folder / kFileName;
}

Analytics& Analytics::Current() { return engine::Runtime::Current().System<Analytics>(); }

void Analytics::Initialize() {
    Analytics& a = Current();
    if (a.initialized_) return;
    a.initialized_ = true;
    a.Record(Line({{"event", "initialize"}}, ++a.sequence_, a.runtime_.clock.time));
}

void Analytics::NewProgressionEvent(ProgressionStatus status, std::string_view text) {
    Analytics& a = Current();
    nlohmann::json event{{"event", "progression"}, {"status", StatusName(status)}, {"text", std::string(text)}};
    a.Record(Line(std::move(event), ++a.sequence_, a.runtime_.clock.time));
}

void Analytics::Record(std::string line) {
    lines_.push_back(line);
    if (!file_) return;
    // Appended only to a regular file reached through no link; a FIFO there never blocks.
    std::string error;
    const int fd = engine::OpenForAppend(*file_, error);
    const bool written = fd >= 0 && engine::WriteAll(fd, line + '\n', error);
    if (fd >= 0) ::close(fd);
    if (!written) {
        if (!failing_)
            engine::Log::Error("analytics", "could not append to \"" + file_->string() + "\" (" + error +
                                                "); events stay in memory");
        failing_ = true;
        return;
    }
    failing_ = false;
}

}  // namespace packages::analytics
