#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace packages::video_ads {

// How a shown video ended, by the network's own numbers.
enum class ShowResult : std::int32_t { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
    // Called once, on the frame loop, when the video has ended (or could not start).
    std::function<void(ShowResult)> resultCallback;
};

// What the player does with a video once it shows.
enum class VideoPlayback {
    Finish,  // watches it out: Finished
    Skip,    // skips it at once: Skipped
    Fail,    // it cannot play: Failed
    Manual,  // stays until the overlay's Skip (before the end: Skipped) or Close (after it: Finished)
};

// How the simulated network answers; its settings file, tests and the desktop build set it.
struct VideoAdsSimulation {
    bool fill = true;  // false: no placement is ever ready
    std::vector<std::string> placements{"video", "rewardedVideo"};  // the placements it fills
    int readyMilliseconds = 500;   // from initialisation, and from the end of each show, to ready
    int videoMilliseconds = 5000;  // a video's length
    VideoPlayback playback = VideoPlayback::Finish;
};

// The second video-ads network: initialised with the game's id, it keeps each placement ready
// or not and shows one full-screen video at a time, with a result. It runs on the frame loop:
// its clock is the real time of the frames its overlay sees.
class VideoAds {
public:
    static constexpr const char* kDefaultPlacement = "video";
    static constexpr int kMaxMilliseconds = 10 * 60 * 1000;

    // Starts the network for `gameId`; an empty id writes one log line and it stays off, and a
    // second call changes nothing. Makes its overlay (kept across scene loads) when a runtime runs.
    static void Initialize(std::string_view gameId, bool testMode);
    static bool IsInitialized();
    static const std::string& GameId();
    static bool TestMode();

    // True when initialised, filled for `placement`, loaded, and no video is on screen.
    static bool IsReady(std::string_view placement = kDefaultPlacement);
    // Shows `placement`'s video; one that is not ready reports Failed on the next frame.
    static void Show(std::string_view placement = kDefaultPlacement, ShowOptions options = {});

    static bool IsShowing();
    static const std::string& ShowingPlacement();
    // Milliseconds left of the video on screen; 0 when none is, or it has played out.
    static int MillisecondsLeft();
    // The length of the video on screen in milliseconds; 0 when none is.
    static int LengthMilliseconds();
    // The overlay's controls: Skip ends the video (Finished once it has played out, else Skipped);
    // Close ends a played-out video as Finished.
    static void Skip();
    static void Close();

    // Moves the network's clock on by `realSeconds` and delivers what is due; the overlay calls it
    // once a frame.
    static void Advance(float realSeconds);

    // Bad fields write one log line each and keep the current values.
    static void SetSimulation(const VideoAdsSimulation& simulation);
    static VideoAdsSimulation Simulation();
    // Reads the simulation from a settings file ("fill", "placements", "readyMilliseconds",
    // "videoMilliseconds", "playback": "finish" | "skip" | "fail" | "manual"). A missing, damaged or
    // out-of-range file writes one log line and sets the defaults. True when the file was read.
    static bool LoadSimulationFile(const std::string& path);

    // Back to the start of a run: not initialised, nothing showing, the default simulation.
    static void Reset();
};

}  // namespace packages::video_ads
