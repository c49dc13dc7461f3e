#pragma once

#include <functional>
#include <memory>
#include <string>

#include "packages/ads_sdk/MobileAds.h"

namespace packages::ads_sdk {

// What a finished video grants, as the ad network describes it.
struct Reward {
    std::string type = "coins";
    double amount = 1.0;
};

// What a rewarded video raises. Each runs on the SDK's own thread, never on the game's.
struct RewardedAdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failedToShow;
    std::function<void(const Reward& reward)> userEarnedReward;
    std::function<void()> closed;
};

// A rewarded video of the simulated SDK: it loads on the SDK's thread, and once shown it
// covers the screen with a countdown and a skip control. Watching the countdown out earns
// the reward; skipping closes it with nothing earned. One object shows at most once.
class RewardedAd {
public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    // Replaces the handlers; safe while a load or a show is under way.
    void SetEvents(RewardedAdEvents events);
    // Starts loading; an empty ad unit id fails with "Invalid ad unit id".
    void LoadAd(const AdRequest& request);
    // Shows a loaded video: opening, then as the simulation's playback says. A video that is
    // not loaded, or was shown already, raises failedToShow.
    void Show();
    // The overlay's skip control: closes a showing video; earned only if the countdown was out.
    void Skip();
    // The overlay's close control after the countdown: earned, then closed.
    void Close();

    // The video whose overlay is up, if any: a handle on that same video, so its controls
    // work; dropping the handle leaves the video as it is.
    static std::unique_ptr<RewardedAd> ShowingNow();

    bool IsLoaded() const;
    // The overlay is up.
    bool IsShowing() const;
    // Milliseconds left on the overlay's countdown; 0 when it is not showing or is done.
    int MillisecondsLeft() const;
    const std::string& AdUnitId() const { return adUnitId_; }

    struct State;

private:
    RewardedAd(std::string adUnitId, std::shared_ptr<State> state);

    std::string adUnitId_;
    std::shared_ptr<State> state_;
    bool owner_ = true;  // the handle the game made, not one from ShowingNow()
};

}  // namespace packages::ads_sdk
