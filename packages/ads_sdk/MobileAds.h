#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace packages::ads_sdk {

// The SDK's banner positions, in its own order (top before bottom).
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// A banner size in density-independent units.
struct AdSize {
    enum class Kind { Banner, SmartBanner, MediumRectangle, IABBanner, Leaderboard, AnchoredAdaptive };
    Kind kind = Kind::Banner;
    int width = 320;   // -1: the full width of the screen
    int height = 50;

    static AdSize Banner() { return {Kind::Banner, 320, 50}; }
    static AdSize SmartBanner() { return {Kind::SmartBanner, -1, 50}; }
    static AdSize MediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
    static AdSize IABBanner() { return {Kind::IABBanner, 468, 60}; }
    static AdSize Leaderboard() { return {Kind::Leaderboard, 728, 90}; }
    // An anchored adaptive banner `width` units wide for the current orientation; a width
    // below 1 gives the standard banner.
    static AdSize CurrentOrientationAnchoredAdaptive(int width);

    friend bool operator==(const AdSize&, const AdSize&) = default;
};

// What a load asks for.
class AdRequest {
public:
    class Builder;
    const std::vector<std::string>& TestDevices() const { return testDevices_; }

private:
    std::vector<std::string> testDevices_;
};

class AdRequest::Builder {
public:
    Builder& AddTestDevice(std::string id);
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

// What the player does with a rewarded video once it shows.
enum class RewardedPlayback {
    Finish,  // watches the countdown out: earned, then closed
    Skip,    // presses the skip control at once: closed, nothing earned
    Manual,  // stays until RewardedAd::Skip() or, after the countdown, RewardedAd::Close()
};

// What the player does with an interstitial once it shows.
enum class InterstitialPlayback {
    Close,   // it closes by itself after its length (the player may close it sooner)
    Manual,  // it stays until InterstitialAd::Close()
};

// How the simulated network answers; tests and the desktop build set it.
struct AdNetworkSimulation {
    int loadMilliseconds = 40;               // from LoadAd to its event, 0 or more
    bool fill = true;                        // false: every load fails with failureMessage
    std::string failureMessage = "No fill";
    float deviceScale = 1.0f;                // pixels per density-independent unit, above 0
    int videoMilliseconds = 5000;            // a rewarded video's countdown, 0 or more
    bool showFails = false;                  // true: every show fails with showFailureMessage
    std::string showFailureMessage = "Ad failed to show";
    RewardedPlayback playback = RewardedPlayback::Finish;
    int interstitialMilliseconds = 5000;     // an interstitial's time on screen, 0 or more
    InterstitialPlayback interstitialPlayback = InterstitialPlayback::Close;
    // true: the SDK's time is the real time of the frames the overlay sees, not the machine's,
    // so that a headless run (which runs its frames as fast as it can) is repeatable.
    bool frameClock = false;
};

// The SDK's global calls. Thread-safe.
class MobileAds {
public:
    // Starts the SDK for the application `appId`; an empty id writes one log line and the
    // SDK stays uninitialised (loads still run, as a real SDK's do once it retries).
    static void Initialize(std::string_view appId);
    static bool IsInitialized();
    static std::string AppId();
    static void SetiOSAppPauseOnBackground(bool pause);
    static bool IOSAppPauseOnBackground();
    // Pixels per density-independent unit of this device.
    static float GetDeviceScale();

    // Bad fields write one log line each and keep the current values.
    static void SetSimulation(const AdNetworkSimulation& simulation);
    static AdNetworkSimulation Simulation();
    // Why a load of `adUnitId` fails under the current simulation; empty when it fills.
    static std::string LoadFailure(const std::string& adUnitId);
    // Reads the simulation from a settings file ("fill", "failureMessage", "loadMilliseconds",
    // "videoMilliseconds", "showFails", "showFailureMessage", "playback": "finish" | "skip" |
    // "manual", "deviceScale", "interstitialMilliseconds", "interstitialPlayback": "close" |
    // "manual", "clock": "real" | "frames"; times from 0 to kMaxMilliseconds). A missing, damaged or out-of-range file
    // writes one log line and sets the defaults. True when the file was read.
    static bool LoadSimulationFile(const std::string& path);
    static constexpr int kMaxMilliseconds = 10 * 60 * 1000;
    // Blocks until the SDK's own thread has delivered every event already due or pending; on a
    // stopped clock, every event due by the SDK's time.
    static void WaitForPendingEvents();
    // Tests: stops the SDK's time (true), so that loads and videos take exactly as long as
    // AdvanceClock says, or lets it run with the real clock again (false).
    static void SetStoppedClock(bool stopped);
    // Moves the stopped clock on by `milliseconds`; what falls due runs on the SDK's thread.
    static void AdvanceClock(int milliseconds);
    // On the frame clock: moves the SDK's time on by one frame's `realSeconds` and returns once
    // what fell due has run, so that its events reach the next frame. Otherwise nothing.
    static void AdvanceFrame(float realSeconds);
};

}  // namespace packages::ads_sdk
