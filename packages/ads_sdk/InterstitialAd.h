#pragma once

#include <functional>
#include <memory>
#include <string>

#include "packages/ads_sdk/MobileAds.h"

namespace packages::ads_sdk {

// What an interstitial raises. Each runs on the SDK's own thread, never on the game's.
struct InterstitialEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

// A full-screen interstitial of the simulated SDK: it loads on the SDK's thread and, once
// shown, covers the screen until it closes by itself (the simulation's length) or the player
// closes it. One object shows at most once. Destroying it drops its handlers, but one that is
// on screen stays there until it closes and still raises its opening and closing, as a real
// SDK's advert activity does.
class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    // Replaces the handlers; safe while a load or a show is under way. Nothing once destroyed.
    void SetEvents(InterstitialEvents events);
    // Starts loading; an empty ad unit id fails with "Invalid ad unit id".
    void LoadAd(const AdRequest& request);
    // Shows a loaded interstitial: opening, then closed when it ends. Not loaded, shown already
    // or destroyed: nothing shows and nothing is raised.
    void Show();
    // The overlay's close control: closes a showing interstitial.
    void Close();
    // The player taps the advert: leaving the application, on the SDK's thread.
    void SimulateTap();
    void Destroy();

    // The interstitial whose overlay is up, if any: a handle on that same advert, so its
    // controls work; dropping the handle leaves it as it is.
    static std::unique_ptr<InterstitialAd> ShowingNow();

    bool IsLoaded() const;
    bool IsShowing() const;
    bool IsDestroyed() const;
    // Milliseconds until it closes by itself; 0 when it is not showing or waits for the player.
    int MillisecondsLeft() const;
    const std::string& AdUnitId() const { return adUnitId_; }

    struct State;

private:
    InterstitialAd(std::string adUnitId, std::shared_ptr<State> state);

    std::string adUnitId_;
    std::shared_ptr<State> state_;
    bool owner_ = true;  // the handle the game made, not one from ShowingNow()
};

}  // namespace packages::ads_sdk
