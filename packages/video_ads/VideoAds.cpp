/*
 * Simulates a video-ads network on one shared state and its own clock. Initialize and the end of
 * each video set the time from which the next is ready; Show copies the playback plan, and Advance
 * moves the clock, ends the video when due and then hands over results. Results go through a queue
 * rather than straight from Show, Skip or Close, so callbacks run only inside Advance. Without
 * Advance calls time stands still and no result is delivered.
 */
#include "packages/video_ads/VideoAds.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/SettingsFile.h"
#include "packages/video_ads/VideoAdsOverlay.h"

namespace packages::video_ads {

namespace {

constexpr const char* kLog = "video_ads";
constexpr std::size_t kMaxPlacements = 16;

struct Delivery {
    std::function<void(ShowResult)> callback;
    ShowResult result = ShowResult::Failed;
};

struct State {
    bool initialized = false;
    std::string gameId;
    bool testMode = false;
    double clock = 0.0;    // real seconds the network has seen
    double readyAt = 0.0;  // when the next video has loaded
    bool showing = false;
    std::string placement;
    VideoPlayback playback = VideoPlayback::Finish;
    double endsAt = 0.0;
    int lengthMilliseconds = 0;
    ShowOptions options;
    std::vector<Delivery> due;  // results handed over on the next frame
    VideoAdsSimulation simulation;
};

State& S() {
    static State state;
    return state;
}

void EnsureOverlay() {
    if (engine::Runtime::CurrentOrNull()) VideoAdsOverlay::Ensure();
}

// Ends a show in one place: the wait for the next video starts now, so ending at clock 10 with 500
// ms makes it ready at 10.5. A call with nothing showing does nothing, which keeps each show to
// one result.
void End(ShowResult result) {
    State& s = S();
    if (!s.showing) return;
    s.showing = false;
    s.readyAt = s.clock + s.simulation.readyMilliseconds / 1000.0;
    s.due.push_back({std::move(s.options.resultCallback), result});
    s.options = {};
}

bool Filled(std::string_view placement) {
    const VideoAdsSimulation& sim = S().simulation;
    return sim.fill && std::find(sim.placements.begin(), sim.placements.end(), placement) != sim.placements.end();
}

}  // namespace

void VideoAds::Initialize(std::string_view gameId, bool testMode) {
    if (gameId.empty()) {
        engine::Log::Error(kLog, "Initialize: the game id is empty; the network stays off");
        return;
    }
    State& s = S();
    // Runs before the repeat check, so a second call can still bring up the overlay if the first
    // came with no runtime.
    EnsureOverlay();
    // As a real SDK does, a second initialisation changes nothing.
    if (s.initialized) return;
    s.initialized = true;
    s.gameId = std::string(gameId);
    s.testMode = testMode;
    s.readyAt = s.clock + s.simulation.readyMilliseconds / 1000.0;
}

bool VideoAds::IsInitialized() { return S().initialized; }

const std::string& VideoAds::GameId() { return S().gameId; }

bool VideoAds::TestMode() { return S().testMode; }

bool VideoAds::IsReady(std::string_view placement) {
    const State& s = S();
    return s.initialized && !s.showing && s.clock >= s.readyAt && Filled(placement);
}

void VideoAds::Show(std::string_view placement, ShowOptions options) {
    EnsureOverlay();
    State& s = S();
    if (!IsReady(placement)) {
        engine::Log::Info(kLog, "Show: placement \"" + std::string(placement) + "\" is not ready");
        // Queued rather than called here, so the caller's code is not re-entered from within Show.
        s.due.push_back({std::move(options.resultCallback), ShowResult::Failed});
        return;
    }
    s.showing = true;
    s.placement = std::string(placement);
    // Playback and length are copied here, so a later SetSimulation does not alter the video on
    // screen.
    s.playback = s.simulation.playback;
    s.lengthMilliseconds = s.simulation.videoMilliseconds;
    s.endsAt = s.clock + s.lengthMilliseconds / 1000.0;
    s.options = std::move(options);
}

bool VideoAds::IsShowing() { return S().showing; }

const std::string& VideoAds::ShowingPlacement() { return S().placement; }

int VideoAds::MillisecondsLeft() {
    const State& s = S();
    if (!s.showing) return 0;
    // Rounds up, so 0.4 ms left still reads 1 rather than 0; the tiny subtraction stops
    // floating-point noise from turning 5000 into 5001.
    return static_cast<int>(std::ceil(std::max(0.0, s.endsAt - s.clock) * 1000.0 - 1e-6));
}

int VideoAds::LengthMilliseconds() { return S().showing ? S().lengthMilliseconds : 0; }

void VideoAds::Skip() {
    State& s = S();
    if (!s.showing) return;
    End(s.clock >= s.endsAt ? ShowResult::Finished : ShowResult::Skipped);
}

void VideoAds::Close() {
    State& s = S();
    if (s.showing && s.clock >= s.endsAt) End(ShowResult::Finished);
}

void VideoAds::Advance(float realSeconds) {
    State& s = S();
    // A NaN in the clock would make each later time comparison false and stall the network, so
    // non-finite and non-positive steps are dropped; queued results still go out.
    if (std::isfinite(realSeconds) && realSeconds > 0.0f) s.clock += realSeconds;
    if (s.showing) {
        switch (s.playback) {
            case VideoPlayback::Finish:
                if (s.clock >= s.endsAt) End(ShowResult::Finished);
                break;
            case VideoPlayback::Skip: End(ShowResult::Skipped); break;
            case VideoPlayback::Fail: End(ShowResult::Failed); break;
            case VideoPlayback::Manual: break;
        }
    }
    // Taken out first: a callback may show the next video, whose result waits for the next frame.
    std::vector<Delivery> due;
    due.swap(s.due);
    // An empty std::function would throw when called, so a show without a callback is passed over.
    for (Delivery& d : due)
        if (d.callback) d.callback(d.result);
}

// Each duration is checked on its own, so one bad value does not block the other fields. A new
// ready time applies from the next wait; one already running keeps its end.
void VideoAds::SetSimulation(const VideoAdsSimulation& simulation) {
    VideoAdsSimulation& sim = S().simulation;
    sim.fill = simulation.fill;
    sim.placements = simulation.placements;
    sim.playback = simulation.playback;
    if (simulation.readyMilliseconds >= 0 && simulation.readyMilliseconds <= kMaxMilliseconds)
        sim.readyMilliseconds = simulation.readyMilliseconds;
    else engine::Log::Error(kLog, "VideoAdsSimulation.readyMilliseconds is out of range; it stays as it was");
    if (simulation.videoMilliseconds >= 0 && simulation.videoMilliseconds <= kMaxMilliseconds)
        sim.videoMilliseconds = simulation.videoMilliseconds;
    else engine::Log::Error(kLog, "VideoAdsSimulation.videoMilliseconds is out of range; it stays as it was");
}

VideoAdsSimulation VideoAds::Simulation() { return S().simulation; }

bool VideoAds::LoadSimulationFile(const std::string& path) {
    engine::SettingsFile file = engine::SettingsFile::Read(path);
    const VideoAdsSimulation defaults;
    VideoAdsSimulation next = defaults;
    next.fill = file.Bool("fill", defaults.fill);
    next.placements = file.TextList("placements", defaults.placements, kMaxPlacements);
    next.readyMilliseconds = file.Int("readyMilliseconds", defaults.readyMilliseconds, 0, kMaxMilliseconds);
    next.videoMilliseconds = file.Int("videoMilliseconds", defaults.videoMilliseconds, 0, kMaxMilliseconds);
    const std::string playback = file.Choice("playback", "finish", {"finish", "skip", "fail", "manual"});
    next.playback = playback == "skip"     ? VideoPlayback::Skip
                    : playback == "fail"   ? VideoPlayback::Fail
                    : playback == "manual" ? VideoPlayback::Manual
                                           : VideoPlayback::Finish;
    const bool good = file.Report(kLog);
    // A failed report discards even the values that read well and sets all the defaults.
    SetSimulation(good ? next : defaults);
    return good;
}

// Results still queued are dropped without their callbacks being called, and the clock returns to
// 0.
void VideoAds::Reset() { S() = State{}; }

}  // namespace packages::video_ads
