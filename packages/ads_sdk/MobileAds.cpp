#include "packages/ads_sdk/MobileAds.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "packages/ads_sdk/SdkThread.h"

namespace packages::ads_sdk {
namespace {

struct SdkState {
    std::mutex mutex;
    bool initialized = false;
    std::string appId;
    bool pauseOnBackground = false;
    AdNetworkSimulation simulation;
};

SdkState& State() {
    static SdkState state;
    return state;
}

}  // namespace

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

void MobileAds::SetSimulation(const AdNetworkSimulation& simulation) {
    SdkState& s = State();
    std::lock_guard lock(s.mutex);
    if (simulation.loadMilliseconds >= 0) s.simulation.loadMilliseconds = simulation.loadMilliseconds;
    else engine::Log::Error("ads_sdk", "AdNetworkSimulation.loadMilliseconds is below 0; it stays as it was");
    if (std::isfinite(simulation.deviceScale) && simulation.deviceScale > 0.0f)
        s.simulation.deviceScale = simulation.deviceScale;
    else engine::Log::Error("ads_sdk", "AdNetworkSimulation.deviceScale is not above 0; it stays as it was");
    if (simulation.videoMilliseconds >= 0) s.simulation.videoMilliseconds = simulation.videoMilliseconds;
    else engine::Log::Error("ads_sdk", "AdNetworkSimulation.videoMilliseconds is below 0; it stays as it was");
    s.simulation.showFails = simulation.showFails;
    s.simulation.showFailureMessage = simulation.showFailureMessage;
    s.simulation.playback = simulation.playback;
    s.simulation.fill = simulation.fill;
    s.simulation.failureMessage = simulation.failureMessage;
}

AdNetworkSimulation MobileAds::Simulation() {
    SdkState& s = State();
    std::lock_guard lock(s.mutex);
    return s.simulation;
}

bool MobileAds::LoadSimulationFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    AdNetworkSimulation next = Simulation();
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        if (!j.is_object()) throw std::runtime_error("the top level is not an object");
        next.fill = j.value("fill", next.fill);
        next.failureMessage = j.value("failureMessage", next.failureMessage);
        next.loadMilliseconds = j.value("loadMilliseconds", next.loadMilliseconds);
        next.videoMilliseconds = j.value("videoMilliseconds", next.videoMilliseconds);
        next.showFails = j.value("showFails", next.showFails);
        next.showFailureMessage = j.value("showFailureMessage", next.showFailureMessage);
        const std::string playback = j.value("playback", std::string("finish"));
        if (playback == "finish") next.playback = RewardedPlayback::Finish;
        else if (playback == "skip") next.playback = RewardedPlayback::Skip;
        else if (playback == "manual") next.playback = RewardedPlayback::Manual;
        else throw std::runtime_error("unknown playback \"" + playback + "\"");
    } catch (const std::exception& e) {
        engine::Log::Error("ads_sdk", "ads settings " + path + " are unreadable (" + e.what() + "); the defaults stay");
        return false;
    }
    SetSimulation(next);
    return true;
}

std::string MobileAds::LoadFailure(const std::string& adUnitId) {
    if (adUnitId.empty()) return "Invalid ad unit id";
    const AdNetworkSimulation network = Simulation();
    return network.fill ? std::string() : network.failureMessage;
}

void MobileAds::WaitForPendingEvents() { SdkThread::Get().WaitIdle(); }

void MobileAds::SetStoppedClock(bool stopped) { SdkThread::Get().SetStoppedClock(stopped); }

void MobileAds::AdvanceClock(int milliseconds) { SdkThread::Get().Advance(std::chrono::milliseconds(milliseconds)); }

}  // namespace packages::ads_sdk
