#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "packages/ads_sdk/BannerView.h"
#include "packages/ads_sdk/InterstitialAd.h"
#include "packages/ads_sdk/MobileAds.h"
#include "packages/ads_sdk/RewardedAd.h"

namespace game {

enum class BannerPosition : std::int32_t {
    Bottom = 0,
    Top = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

enum class BannerSize : std::int32_t {
    Banner = 0,
    SmartBanner = 1,
    MediumRectangle = 2,
    IABBanner = 3,
    Leaderboard = 4,
    Adaptive = 5,
};

// The game's one entry to the mobile ads SDK (banner, interstitial and rewarded video).
// Everything is class-wide; the component only runs the start-up and then stays for the whole
// run. SDK events are queued and handled at the start of the next frame, on the main thread.
// On a device routed to the second network (AdsIds_Quillmoor) start-up and every request do
// nothing.
class AdMob_Nal : public engine::Behaviour {
public:
    static engine::Ref<AdMob_Nal> instance;

    // The banner created last; it keeps pointing at it after it was destroyed.
    static std::shared_ptr<packages::ads_sdk::BannerView> bannerView;
    // The interstitial created last; null until the first interstitial request.
    static std::shared_ptr<packages::ads_sdk::InterstitialAd> interstitial;
    // The rewarded video created last; null until start-up loads the first one.
    static std::shared_ptr<packages::ads_sdk::RewardedAd> rewardedAd;
    static std::string bannerID;
    static std::string interstitialID;
    static std::string rewardedAdID;
    static std::string appId;
    static BannerPosition bannerPosition;
    static BannerSize bannerSize;
    static packages::ads_sdk::AdPosition adPosition;
    static packages::ads_sdk::AdSize adSize;
    // The one test device every request registers (a setting of the build).
    static std::string testDeviceId;

    // Replaces any banner with a new one from bannerID, adSize and adPosition and loads it.
    static void RequestBanner();
    // Hides the banner in bannerView, if any.
    static void HideBanner();
    // Shows the banner in bannerView again, if any.
    static void ActiveBanner();
    // Destroys the banner in bannerView, if any; the field keeps its value.
    static void DestroyBanner();
    // Replaces any interstitial with a new one from interstitialID and loads it.
    static void RequestInterstitial();
    // True when the interstitial has loaded; otherwise requests a new one and returns false.
    static bool IsInterstitialReady();
    // Shows the interstitial, then at once requests the next one.
    static void ShowInterstitial();
    // Replaces rewardedAd with a new video from rewardedAdID and starts loading it.
    static void CreateAndLoadRewardedAd();
    // Shows rewardedAd when it has loaded; else starts a new load and logs that none is ready.
    static void ShowRewardedAdmob();
    // A request that registers testDeviceId and nothing else.
    static packages::ads_sdk::AdRequest CreateAdRequest();

    // The SDK position that means the same as `position`.
    static packages::ads_sdk::AdPosition ToAdPosition(BannerPosition position);
    // The SDK size for `size`; Adaptive asks for the anchored adaptive size of the screen's width.
    static packages::ads_sdk::AdSize ToAdSize(BannerSize size);
    // The width an adaptive banner is asked for: the safe area's width in pixels when above 0,
    // else the screen's, over the SDK's device scale, truncated.
    static int AdaptiveWidth(float safeAreaWidthPixels, float screenWidthPixels);
    // The screen's safe area width in pixels; 0 while the screen's size is unknown.
    static float SafeAreaWidthPixels();

    // Banner event handlers, run on the main thread at the start of a frame.
    static void HandleAdLoaded();
    static void HandleAdFailedToLoad(const std::string& message);
    static void HandleAdOpened();
    static void HandleAdClosed();
    static void HandleAdLeftApplication();

    // Interstitial event handlers, run on the main thread at the start of a frame.
    static void HandleInterstitialLoaded();
    static void HandleInterstitialFailedToLoad(const std::string& message);
    static void HandleInterstitialOpened();
    static void HandleInterstitialClosed();
    static void HandleInterstitialLeftApplication();

    // Rewarded-video event handlers, run on the main thread at the start of a frame.
    static void HandleRewardedAdLoaded();
    static void HandleRewardedAdFailedToLoad(const std::string& message);
    static void HandleRewardedAdOpening();
    static void HandleRewardedAdFailedToShow(const std::string& message);
    static void HandleUserEarnedReward(const packages::ads_sdk::Reward& reward);
    static void HandleRewardedAdClosed();

    // Start-up: SDK options and initialisation, kept across scene loads, banner placement translated, the first rewarded video loaded.
    void Start() override;

protected:
    // Keeps the first instance; a later copy destroys its own object.
    void OnCreate() override;
};

}  // namespace game
