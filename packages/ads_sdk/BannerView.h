#pragma once

#include <functional>
#include <memory>
#include <string>

#include "packages/ads_sdk/MobileAds.h"

namespace packages::ads_sdk {

// What a banner raises. Each runs on the SDK's own thread, never on the game's.
struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

// A banner advert of the simulated SDK. Loading runs on the SDK's thread and ends with
// `loaded` or `failedToLoad` there. A destroyed banner shows nothing and raises nothing.
class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Replaces the handlers; safe while a load is under way.
    void SetEvents(BannerEvents events);
    // Starts loading; an empty ad unit id fails with "Invalid ad unit id".
    void LoadAd(const AdRequest& request);
    // A loaded banner shows when it arrives and while not hidden.
    void Show();
    void Hide();
    void Destroy();

    bool IsLoaded() const;
    // Loaded, not hidden and not destroyed.
    bool IsVisible() const;
    bool IsDestroyed() const;
    const std::string& AdUnitId() const { return adUnitId_; }
    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }
    // The player taps the banner: opening, leaving the application and closed, on the SDK's thread.
    void SimulateTap();

    struct State;

private:
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    std::shared_ptr<State> state_;
};

}  // namespace packages::ads_sdk
