/*
 * Holds the simulated SDK's global settings in one mutex-guarded object and hands out copies,
 * which RewardedAd takes afresh at each load and show. Time belongs to the SdkThread worker: the
 * clock and waiting calls pass straight to it, and AdvanceFrame turns frame times into whole
 * milliseconds for it. Settings read from a file end in SetSimulation like those set directly, so
 * both meet the same checks and the same switch of the clock.
 */
#include "packages/ads_sdk/MobileAds.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/SettingsFile.h"
#include "packages/ads_sdk/SdkThread.h"

namespace packages::ads_sdk {
namespace {

// Every other field is read and written with the mutex held. Handlers run on the SDK's thread and
// may call MobileAds, so this lock must not be held while waiting for them.
struct SdkState {
    std::mutex mutex;
    bool initialized = false;
    std::string appId;
    bool pauseOnBackground = false;
    AdNetworkSimulation simulation;
    double frameRemainder = 0.0;  // milliseconds of frame time not yet given to the frame clock
};

SdkState& State() {
    static SdkState state;
    return state;
}

}  // namespace

// The result keeps its own kind, so a width of 320 gives 320x50 yet does not compare equal to
// Banner(). Width 468 gives 73.125, rounded to 73; width 728 gives 113.75, rounded to 114 and cut
// to 90; width 100 gives 16 and is raised to 50.
AdSize AdSize::CurrentOrientationAnchoredAdaptive(int width) {
    if (width < 1) return Banner();
    // Anchored banners keep about the standard banner's proportions, between 50 and 90 units tall.
    const int height = std::clamp(static_cast<int>(std::lround(width * 50.0 / 320.0)), 50, 90);
    return {Kind::AnchoredAdaptive, width, height};
}

AdRequest::Builder& AdRequest::Builder::AddTestDevice(std::string id) {
    request_.testDevices_.push_back(std::move(id));
    return *this;
}

void MobileAds::Initialize(std::string_view appId) {
    // Returning here leaves an earlier successful initialisation and its id in place.
    if (appId.empty()) {
        engine::Log::Error("ads_sdk", "MobileAds.Initialize: the application id is empty; the SDK is not initialised");
        return;
    }
    SdkState& s = State();
    std::lock_guard lock(s.mutex);
    s.initialized = true;
    s.appId = std::string(appId);
}

bool MobileAds::IsInitialized() {
    SdkState& s = State();
    std::lock_guard lock(s.mutex);
    return s.initialized;
}

std::string MobileAds::AppId() {
    SdkState& s = State();
    std::lock_guard lock(s.mutex);
    return s.appId;
}

void MobileAds::SetiOSAppPauseOnBackground(bool pause) {
    SdkState& s = State();
    std::lock_guard lock(s.mutex);
    s.pauseOnBackground = pause;
}

bool MobileAds::IOSAppPauseOnBackground() {
    SdkState& s = State();
    std::lock_guard lock(s.mutex);
    return s.pauseOnBackground;
}

float MobileAds::GetDeviceScale() { return Simulation().deviceScale; }

// Each number is judged by itself, so one bad value does not hold back the good ones beside it.
// The texts, flags and playback choices are taken as they come.
void MobileAds::SetSimulation(const AdNetworkSimulation& simulation) {
    SdkState& s = State();
    std::lock_guard lock(s.mutex);
    if (simulation.loadMilliseconds >= 0) s.simulation.loadMilliseconds = simulation.loadMilliseconds;
    else engine::Log::Error("ads_sdk", "AdNetworkSimulation.loadMilliseconds is below 0; it stays as it was");
    // The finite test also turns away infinity, which would pass the comparison with 0.
    if (std::isfinite(simulation.deviceScale) && simulation.deviceScale > 0.0f)
        s.simulation.deviceScale = simulation.deviceScale;
    else engine::Log::Error("ads_sdk", "AdNetworkSimulation.deviceScale is not above 0; it stays as it was");
    if (simulation.videoMilliseconds >= 0) s.simulation.videoMilliseconds = simulation.videoMilliseconds;
    else engine::Log::Error("ads_sdk", "AdNetworkSimulation.videoMilliseconds is below 0; it stays as it was");
    if (simulation.interstitialMilliseconds >= 0)
        s.simulation.interstitialMilliseconds = simulation.interstitialMilliseconds;
    else engine::Log::Error("ads_sdk", "AdNetworkSimulation.interstitialMilliseconds is below 0; it stays as it was");
    s.simulation.interstitialPlayback = simulation.interstitialPlayback;
    s.simulation.showFails = simulation.showFails;
    s.simulation.showFailureMessage = simulation.showFailureMessage;
    s.simulation.playback = simulation.playback;
    s.simulation.fill = simulation.fill;
    s.simulation.failureMessage = simulation.failureMessage;
    // The clock is touched only when this setting changes, so a test that called
    // SetStoppedClock(true) can change other settings without its clock starting again. The old
    // remainder is dropped so that a new frame clock starts from a whole millisecond.
    if (simulation.frameClock != s.simulation.frameClock) {
        s.simulation.frameClock = simulation.frameClock;
        s.frameRemainder = 0.0;
        SdkThread::Get().SetStoppedClock(simulation.frameClock);
    }
}

// Returns a copy made under the lock, so the caller works from one consistent set even if
// SetSimulation runs meanwhile.
AdNetworkSimulation MobileAds::Simulation() {
    SdkState& s = State();
    std::lock_guard lock(s.mutex);
    return s.simulation;
}

bool MobileAds::LoadSimulationFile(const std::string& path) {
    engine::SettingsFile file = engine::SettingsFile::Read(path);
    const AdNetworkSimulation defaults;
    // Starts from the defaults, not from the current simulation, so a key left out of the file
    // does not keep an earlier setting.
    AdNetworkSimulation next = defaults;
    next.fill = file.Bool("fill", defaults.fill);
    next.failureMessage = file.Text("failureMessage", defaults.failureMessage);
    next.loadMilliseconds = file.Int("loadMilliseconds", defaults.loadMilliseconds, 0, kMaxMilliseconds);
    next.deviceScale = file.Float("deviceScale", defaults.deviceScale, 0.1f, 10.0f);
    next.videoMilliseconds = file.Int("videoMilliseconds", defaults.videoMilliseconds, 0, kMaxMilliseconds);
    next.showFails = file.Bool("showFails", defaults.showFails);
    next.showFailureMessage = file.Text("showFailureMessage", defaults.showFailureMessage);
    const std::string playback = file.Choice("playback", "finish", {"finish", "skip", "manual"});
    next.playback = playback == "skip"     ? RewardedPlayback::Skip
                    : playback == "manual" ? RewardedPlayback::Manual
                                           : RewardedPlayback::Finish;
    next.interstitialMilliseconds =
        file.Int("interstitialMilliseconds", defaults.interstitialMilliseconds, 0, kMaxMilliseconds);
    next.interstitialPlayback = file.Choice("interstitialPlayback", "close", {"close", "manual"}) == "manual"
                                    ? InterstitialPlayback::Manual
                                    : InterstitialPlayback::Close;
    next.frameClock = file.Choice("clock", "real", {"real", "frames"}) == "frames";
    const bool good = file.Report("ads_sdk");
    // All or nothing: one bad entry discards the good ones too. The defaults have the frame clock
    // off, so a failed read also lets time run again if the frame clock was on.
    SetSimulation(good ? next : defaults);
    return good;
}

std::string MobileAds::LoadFailure(const std::string& adUnitId) {
    // Tested before the fill setting, so an empty id fails even on a network that fills.
    if (adUnitId.empty()) return "Invalid ad unit id";
    const AdNetworkSimulation network = Simulation();
    return network.fill ? std::string() : network.failureMessage;
}

void MobileAds::WaitForPendingEvents() { SdkThread::Get().WaitIdle(); }

// Leaves the frameClock setting alone. Letting time run again returns to the machine's steady
// clock, which may lie before or after the stopped time, depending on how far it was advanced.
void MobileAds::SetStoppedClock(bool stopped) { SdkThread::Get().SetStoppedClock(stopped); }

// A negative step counts as 0, and nothing moves while the clock is running.
void MobileAds::AdvanceClock(int milliseconds) { SdkThread::Get().Advance(std::chrono::milliseconds(milliseconds)); }

// Must not be called from an SDK handler: the wait at the end needs the worker to be idle, and it
// is busy for as long as the handler runs.
void MobileAds::AdvanceFrame(float realSeconds) {
    SdkState& s = State();
    int milliseconds = 0;
    {
        std::lock_guard lock(s.mutex);
        if (!s.simulation.frameClock) return;
        // Whole milliseconds move the clock; the rest waits for the next frame, so that 1/60 s
        // frames add up to the right time.
        if (std::isfinite(realSeconds) && realSeconds > 0.0f) s.frameRemainder += realSeconds * 1000.0;
        // Frames of 1/60 s give 16, 17 and 17 ms, 50 in all, where plain truncation would give 48.
        // The upper limit keeps the cast within int; a 700 s frame moves the clock 600000 ms and
        // leaves 100000 for the next call.
        milliseconds = static_cast<int>(std::min(s.frameRemainder, static_cast<double>(kMaxMilliseconds)));
        s.frameRemainder -= milliseconds;
    }
    // The lock is released by now, so handlers that fall due can read the simulation while this
    // thread waits.
    AdvanceClock(milliseconds);
    WaitForPendingEvents();
}

}  // namespace packages::ads_sdk
