/*
 * Requests, shows and replaces the game's adverts through one set of static fields. Each request
 * function makes a new SDK object, attaches callbacks and starts the load. A callback only posts a
 * call to AdEventQueue; the matching handler runs on the main thread when AdEventPump next drains
 * the queue, and the two full-screen kinds load their successor from their closed handler. The
 * ids, bannerPosition and bannerSize must be filled in before Start uses them, which
 * AdsIds_Quillmoor::OnCreate does on a device it does not route.
 */
#include "game/ads/AdMob_Nal.h"

#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Screen.h"
#include "game/ads/AdEventQueue.h"
#include "game/ads/AdToast.h"
#include "game/ads/AdsIds_Quillmoor.h"
#include "game/ads/Data_Nal.h"
#include "packages/ads_sdk/AdOverlay.h"

namespace game {

using packages::ads_sdk::AdPosition;
using packages::ads_sdk::AdRequest;
using packages::ads_sdk::AdSize;
using packages::ads_sdk::BannerEvents;
using packages::ads_sdk::BannerView;
using packages::ads_sdk::InterstitialAd;
using packages::ads_sdk::InterstitialEvents;
using packages::ads_sdk::MobileAds;
using packages::ads_sdk::RewardedAd;
using packages::ads_sdk::RewardedAdEvents;

engine::Ref<AdMob_Nal> AdMob_Nal::instance;
std::shared_ptr<BannerView> AdMob_Nal::bannerView;
std::shared_ptr<InterstitialAd> AdMob_Nal::interstitial;
std::shared_ptr<RewardedAd> AdMob_Nal::rewardedAd;
// On a routed device AdsIds_Quillmoor::OnCreate returns before it writes the ids, so they keep the
// values given here.
std::string AdMob_Nal::bannerID;
std::string AdMob_Nal::interstitialID;
std::string AdMob_Nal::rewardedAdID = "ca-app-pub-3940256099942544/5224354917";
std::string AdMob_Nal::appId;
BannerPosition AdMob_Nal::bannerPosition = BannerPosition::Bottom;
BannerSize AdMob_Nal::bannerSize = BannerSize::Banner;
// The starting adPosition and adSize hold only until Start translates bannerPosition and
// bannerSize over them: with the defaults here adPosition goes from Top to Bottom.
AdPosition AdMob_Nal::adPosition = AdPosition::Top;
AdSize AdMob_Nal::adSize = AdSize::Banner();
std::string AdMob_Nal::testDeviceId = "358240051111110";

namespace {

constexpr std::string_view kLog = "AdMob_Nal";
// The simulated network's behaviour, in the data folder so a test run can set it.
constexpr const char* kSimulationFile = "ads_sdk.json";
// Without a window (headless) the screen is the reference resolution's width.
constexpr float kReferenceScreenWidth = 1280.0f;

// OnMainThread also answers false until an AdEventPump has been constructed, so a handler called
// directly before that fails the assertion too.
void RequireMainThread() {
    // The SDK calls from its own thread; the queue must have brought the event here.
    ENGINE_ASSERT(AdEventQueue::OnMainThread(), "an ad event handler ran off the main thread");
}

// Tries the screen, then the UI system's window, then the reference width, and takes a measured
// width only when it is above 0, so the result is always positive. It also works with no runtime
// at all.
float ScreenWidthPixels() {
    if (const int width = engine::Screen::Size().x; width > 0) return static_cast<float>(width);
    if (engine::Runtime* rt = engine::Runtime::CurrentOrNull())
        if (auto* ui = rt->FindSystem<engine::UiSystem>())
            if (auto size = ui->WindowSize(); size && size->x > 0.0f) return size->x;
    return kReferenceScreenWidth;
}

// Read afresh on each call, because AdsIds_Quillmoor::OnCreate sets the flag at run time.
bool Routed() { return AdsIds_Quillmoor::isHuaweiDevice; }

}  // namespace

void AdMob_Nal::OnCreate() {
    if (instance && instance.Get() != this) {
        // A scene loaded again brings another copy; the first stays for the run.
        engine::SceneObject::Destroy(Object());
        return;
    }
    instance = this;
}

float AdMob_Nal::SafeAreaWidthPixels() { return static_cast<float>(engine::Screen::SafeArea().width); }

void AdMob_Nal::Start() {
    // A later copy, already marked for destruction in OnCreate, must not initialise the SDK a
    // second time should its Start still run.
    if (instance.Get() != this) return;
    // The second network serves this device for the whole run.
    if (Routed()) return;
    // The pump comes before anything that can raise an event: its constructor records this thread
    // as the main one, and its OnInput is what drains the queue.
    engine::Runtime::Current().System<AdEventPump>();
    engine::Runtime& rt = engine::Runtime::Current();
    // Loaded ahead of Initialize and the first load, so that both run with the simulated network's
    // settings in place.
    MobileAds::LoadSimulationFile((engine::DataFolder::Resolve(rt.DataFolder()) / kSimulationFile).string());
    MobileAds::SetiOSAppPauseOnBackground(true);
    MobileAds::Initialize(appId);
    // The SDK draws its full-screen videos over the game from here on.
    packages::ads_sdk::AdOverlay::Ensure();
    Object().DontDestroyOnLoad();
    // Translated once, here. RequestBanner reads only adPosition and adSize, so a later change to
    // bannerPosition or bannerSize does not reach it.
    adPosition = ToAdPosition(bannerPosition);
    adSize = ToAdSize(bannerSize);
    // Only the rewarded video is loaded ahead; the banner and the interstitial wait until they are
    // asked for.
    CreateAndLoadRewardedAd();
}

// Mapped name by name, so the numbers of the two enums need not agree. There is no default case: a
// value outside the enum, such as 7 cast from an integer, drops out of the switch to the
// assertion.
AdPosition AdMob_Nal::ToAdPosition(BannerPosition position) {
    switch (position) {
        case BannerPosition::Bottom: return AdPosition::Bottom;
        case BannerPosition::Top: return AdPosition::Top;
        case BannerPosition::TopLeft: return AdPosition::TopLeft;
        case BannerPosition::TopRight: return AdPosition::TopRight;
        case BannerPosition::BottomLeft: return AdPosition::BottomLeft;
        case BannerPosition::BottomRight: return AdPosition::BottomRight;
        case BannerPosition::Center: return AdPosition::Center;
    }
    engine::AssertFailed(__FILE__, __LINE__, "position", "BannerPosition out of range");
}

// With a safe area of 1080 pixels and a scale of 2.75 the quotient is 392.7 and the result 392;
// rounding up to 393 would ask for more than the area holds. With a safe area of 0 and a screen of
// 1280 at scale 2 the result is 640.
int AdMob_Nal::AdaptiveWidth(float safeAreaWidthPixels, float screenWidthPixels) {
    const float pixels = safeAreaWidthPixels > 0.0f ? safeAreaWidthPixels : screenWidthPixels;
    return static_cast<int>(std::trunc(pixels / MobileAds::GetDeviceScale()));
}

AdSize AdMob_Nal::ToAdSize(BannerSize size) {
    switch (size) {
        case BannerSize::Banner: return AdSize::Banner();
        case BannerSize::SmartBanner: return AdSize::SmartBanner();
        case BannerSize::MediumRectangle: return AdSize::MediumRectangle();
        case BannerSize::IABBanner: return AdSize::IABBanner();
        case BannerSize::Leaderboard: return AdSize::Leaderboard();
        case BannerSize::Adaptive: {
            // Measured at the moment of the call. Start stores the resulting size, so later
            // banners reuse it even if the window has changed since.
            const int width = AdaptiveWidth(SafeAreaWidthPixels(), ScreenWidthPixels());
            engine::Log::Info(kLog, "requesting width: " + std::to_string(width));
            return AdSize::CurrentOrientationAnchoredAdaptive(width);
        }
    }
    engine::AssertFailed(__FILE__, __LINE__, "size", "BannerSize out of range");
}

AdRequest AdMob_Nal::CreateAdRequest() { return AdRequest::Builder().AddTestDevice(testDeviceId).Build(); }

void AdMob_Nal::RequestBanner() {
    if (Routed()) return;
    engine::Runtime::Current().System<AdEventPump>();
    // DestroyBanner leaves the pointer set, so after it the same view gets a second Destroy here.
    if (bannerView) bannerView->Destroy();
    bannerView = std::make_shared<BannerView>(bannerID, adSize, adPosition);
    // Set before LoadAd, so that even a load that ends at once finds its callbacks. They capture
    // no object, since the handlers are static.
    bannerView->SetEvents(BannerEvents{
        .loaded = [] { AdEventQueue::Post(&AdMob_Nal::HandleAdLoaded); },
        .failedToLoad = [](const std::string& message) {
            // The message is captured by value: the handler runs at a later drain, when the string
            // behind the SDK's reference may be gone.
            AdEventQueue::Post([message] { AdMob_Nal::HandleAdFailedToLoad(message); });
        },
        .opening = [] { AdEventQueue::Post(&AdMob_Nal::HandleAdOpened); },
        .closed = [] { AdEventQueue::Post(&AdMob_Nal::HandleAdClosed); },
        .leavingApplication = [] { AdEventQueue::Post(&AdMob_Nal::HandleAdLeftApplication); },
    });
    bannerView->LoadAd(CreateAdRequest());
}

void AdMob_Nal::RequestInterstitial() {
    if (Routed()) return;
    engine::Runtime::Current().System<AdEventPump>();
    if (interstitial) interstitial->Destroy();
    interstitial = std::make_shared<InterstitialAd>(interstitialID);
    // Same pattern as in RequestBanner: callbacks first, then the load, with the failure message
    // copied into the queued call.
    interstitial->SetEvents(InterstitialEvents{
        .loaded = [] { AdEventQueue::Post(&AdMob_Nal::HandleInterstitialLoaded); },
        .failedToLoad = [](const std::string& message) {
            AdEventQueue::Post([message] { AdMob_Nal::HandleInterstitialFailedToLoad(message); });
        },
        .opening = [] { AdEventQueue::Post(&AdMob_Nal::HandleInterstitialOpened); },
        .closed = [] { AdEventQueue::Post(&AdMob_Nal::HandleInterstitialClosed); },
        .leavingApplication = [] { AdEventQueue::Post(&AdMob_Nal::HandleInterstitialLeftApplication); },
    });
    interstitial->LoadAd(CreateAdRequest());
}

bool AdMob_Nal::IsInterstitialReady() {
    // No interstitial yet is not ready either: asking for one here is what lets a later call
    // show it (start-up requests none).
    if (interstitial && interstitial->IsLoaded()) return true;
    RequestInterstitial();
    return false;
}

void AdMob_Nal::ShowInterstitial() {
    if (interstitial) interstitial->Show();
    RequestInterstitial();
}

void AdMob_Nal::HandleInterstitialLoaded() {
    RequireMainThread();
    engine::Log::Info(kLog, "HandleInterstitialLoaded event received.");
}

// Starts no new request, which would repeat without a pause while loads keep failing. The next
// IsInterstitialReady call asks again.
void AdMob_Nal::HandleInterstitialFailedToLoad(const std::string& message) {
    RequireMainThread();
    engine::Log::Info(kLog, "HandleInterstitialFailedToLoad event received with message: " + message);
}

void AdMob_Nal::HandleInterstitialOpened() {
    RequireMainThread();
    engine::Log::Info(kLog, "HandleInterstitialOpened event received");
}

void AdMob_Nal::HandleInterstitialClosed() {
    RequireMainThread();
    RequestInterstitial();
    engine::Log::Info(kLog, "HandleInterstitialClosed event received");
}

void AdMob_Nal::HandleInterstitialLeftApplication() {
    RequireMainThread();
    engine::Log::Info(kLog, "HandleInterstitialLeftApplication event received");
}

void AdMob_Nal::CreateAndLoadRewardedAd() {
    if (Routed()) return;
    engine::Runtime::Current().System<AdEventPump>();
    // The old video is replaced, not destroyed: a late event of it still arrives and is handled.
    rewardedAd = std::make_shared<RewardedAd>(rewardedAdID);
    // The handlers are not told which video an event came from, so a late closed event of a
    // replaced video also makes CreateAndLoadRewardedAd replace the current one.
    rewardedAd->SetEvents(RewardedAdEvents{
        .loaded = [] { AdEventQueue::Post(&AdMob_Nal::HandleRewardedAdLoaded); },
        .failedToLoad = [](const std::string& message) {
            AdEventQueue::Post([message] { AdMob_Nal::HandleRewardedAdFailedToLoad(message); });
        },
        .opening = [] { AdEventQueue::Post(&AdMob_Nal::HandleRewardedAdOpening); },
        .failedToShow = [](const std::string& message) {
            AdEventQueue::Post([message] { AdMob_Nal::HandleRewardedAdFailedToShow(message); });
        },
        .userEarnedReward = [](const packages::ads_sdk::Reward& reward) {
            AdEventQueue::Post([reward] { AdMob_Nal::HandleUserEarnedReward(reward); });
        },
        .closed = [] { AdEventQueue::Post(&AdMob_Nal::HandleRewardedAdClosed); },
    });
    rewardedAd->LoadAd(CreateAdRequest());
}

// While the device is routed no video is ever created, so the call comes down to the log line.
void AdMob_Nal::ShowRewardedAdmob() {
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return;
    }
    CreateAndLoadRewardedAd();
    engine::Log::Info(kLog, "Rewarded ad is not ready yet");
}

// Nothing is recorded here: ShowRewardedAdmob asks the video itself through IsLoaded.
void AdMob_Nal::HandleRewardedAdLoaded() { RequireMainThread(); }

// No retry from here; the next ShowRewardedAdmob finds the video not loaded and starts another
// load.
void AdMob_Nal::HandleRewardedAdFailedToLoad(const std::string& /*message*/) { RequireMainThread(); }

void AdMob_Nal::HandleRewardedAdOpening() { RequireMainThread(); }

void AdMob_Nal::HandleRewardedAdFailedToShow(const std::string& /*message*/) { RequireMainThread(); }

// The reward's own contents are ignored: each event counts as one watched video. The grant hangs
// on this event and not on closing, so a video closed without it gives nothing.
void AdMob_Nal::HandleUserEarnedReward(const packages::ads_sdk::Reward& /*reward*/) {
    RequireMainThread();
    Data_Nal::RewardedAdWatched();
    AdToast::Show("Reward hase added");
}

// Loads the next video whether or not a reward was earned, so that one can be ready by the next
// ShowRewardedAdmob.
void AdMob_Nal::HandleRewardedAdClosed() {
    RequireMainThread();
    CreateAndLoadRewardedAd();
}

// The hide, show and destroy calls need no routing test: RequestBanner makes no view on a routed
// device, so the null check covers it.
void AdMob_Nal::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdMob_Nal::ActiveBanner() {
    if (bannerView) bannerView->Show();
}

void AdMob_Nal::DestroyBanner() {
    if (bannerView) bannerView->Destroy();
}

void AdMob_Nal::HandleAdLoaded() {
    RequireMainThread();
    engine::Log::Info(kLog, "HandleAdLoaded event received.");
}

// Only logged; another attempt needs a new call to RequestBanner.
void AdMob_Nal::HandleAdFailedToLoad(const std::string& message) {
    RequireMainThread();
    engine::Log::Info(kLog, "HandleFailedToReceiveAd event received with message: " + message);
}

void AdMob_Nal::HandleAdOpened() {
    RequireMainThread();
    engine::Log::Info(kLog, "HandleAdOpened event received");
}

void AdMob_Nal::HandleAdClosed() {
    RequireMainThread();
    engine::Log::Info(kLog, "HandleAdClosed event received");
}

void AdMob_Nal::HandleAdLeftApplication() {
    RequireMainThread();
    engine::Log::Info(kLog, "HandleAdLeftApplication event received");
}

}  // namespace game
