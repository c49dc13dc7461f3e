/*
 * Follows AdMob_Nal's interstitial from request through load, showing and closing, then checks the
 * routed device where the class stays idle, and the width of adaptive banners. The current
 * interstitial is held in a static field that a new request overwrites, so the tests copy the
 * pointer first and compare it afterwards to see whether a request was made. SDK events reach the
 * game only after Answer, which waits for the SDK and then runs a frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/Screen.h"
#include "tests/game/ads/AdServicesFixture.h"

namespace {

using game::AdMob_Nal;
using packages::ads_sdk::AdNetworkSimulation;
using packages::ads_sdk::InterstitialAd;
using packages::ads_sdk::InterstitialPlayback;
using packages::ads_sdk::MobileAds;

// Loads take a millisecond, and manual playback keeps a shown interstitial up until the test
// closes it.
class AdMobNalInterstitialTest : public adstest::AdServicesFixture {
protected:
    void SetUp() override {
        AdServicesFixture::SetUp();
        Device("Pixel 7");
        Settings("ads_sdk.json", R"({"loadMilliseconds": 1, "interstitialPlayback": "manual"})");
        StartServices();
    }
};

// The loaded rewarded ad proves that start-up really ran, so the null interstitial isn't merely
// the result of nothing having started.
TEST_F(AdMobNalInterstitialTest, StartUpRequestsNoInterstitial) {
    EXPECT_EQ(AdMob_Nal::interstitial, nullptr);
    EXPECT_TRUE(AdMob_Nal::rewardedAd && AdMob_Nal::rewardedAd->IsLoaded());
}

// IsInterstitialReady is more than a query: when the held interstitial hasn't loaded, the call
// destroys it and requests another. Only a loaded one is left alone.
TEST_F(AdMobNalInterstitialTest, ReadinessAsksForOneWhenNoneHasLoaded) {
    // None yet: not ready, and the check asks for one.
    EXPECT_FALSE(AdMob_Nal::IsInterstitialReady());
    ASSERT_NE(AdMob_Nal::interstitial, nullptr);
    EXPECT_EQ(AdMob_Nal::interstitial->AdUnitId(), "unit/interstitial");
    // Still loading: not ready, and the loading one is replaced by a fresh request.
    MobileAds::SetSimulation({.loadMilliseconds = 200});
    // The copy keeps the old interstitial reachable once the static field has moved on, so that
    // its destruction can be checked.
    auto loading = AdMob_Nal::interstitial;
    // This request takes 200 ms, so it is still loading when readiness is asked below.
    AdMob_Nal::RequestInterstitial();
    auto slow = AdMob_Nal::interstitial;
    EXPECT_TRUE(loading->IsDestroyed());
    EXPECT_FALSE(AdMob_Nal::IsInterstitialReady());
    EXPECT_NE(AdMob_Nal::interstitial, slow);
    EXPECT_TRUE(slow->IsDestroyed());
    Answer();
    EXPECT_TRUE(engine::Log::Contains("HandleInterstitialLoaded event received."));
    // Loaded: ready, with no new request.
    auto loaded = AdMob_Nal::interstitial;
    EXPECT_TRUE(AdMob_Nal::IsInterstitialReady());
    EXPECT_EQ(AdMob_Nal::interstitial, loaded);
}

// Two requests come from one showing: the first inside ShowInterstitial, the second when the close
// event is handled.
TEST_F(AdMobNalInterstitialTest, ShowingOneAsksForTheNextAtOnceAndAgainWhenItCloses) {
    AdMob_Nal::RequestInterstitial();
    Answer();
    auto shown = AdMob_Nal::interstitial;
    ASSERT_TRUE(AdMob_Nal::IsInterstitialReady());
    AdMob_Nal::ShowInterstitial();
    EXPECT_TRUE(shown->IsShowing());
    // Requesting the next one destroys the held one, but what is already on screen stays there
    // until it is closed.
    EXPECT_TRUE(shown->IsDestroyed());
    auto next = AdMob_Nal::interstitial;
    EXPECT_NE(next, shown);
    Answer();
    EXPECT_TRUE(engine::Log::Contains("HandleInterstitialOpened event received"));
    EXPECT_TRUE(next->IsLoaded());

    // The static field now holds the next interstitial, so the one on screen is reached through
    // ShowingNow.
    InterstitialAd::ShowingNow()->SimulateTap();
    InterstitialAd::ShowingNow()->Close();
    Answer();
    EXPECT_TRUE(engine::Log::Contains("HandleInterstitialLeftApplication event received"));
    EXPECT_TRUE(engine::Log::Contains("HandleInterstitialClosed event received"));
    EXPECT_NE(AdMob_Nal::interstitial, next);
    // The request made on closing replaces the next one even though it had already loaded.
    EXPECT_TRUE(next->IsDestroyed());
}

TEST_F(AdMobNalInterstitialTest, AFailedLoadIsLoggedWithItsMessageAndNotRetried) {
    MobileAds::SetSimulation({.loadMilliseconds = 1, .fill = false, .failureMessage = "No fill"});
    AdMob_Nal::RequestInterstitial();
    auto failed = AdMob_Nal::interstitial;
    Answer();
    EXPECT_TRUE(engine::Log::Contains("HandleInterstitialFailedToLoad event received with message: No fill"));
    // A retry made by the failure handler would have replaced the held interstitial by now.
    Answer();
    EXPECT_EQ(AdMob_Nal::interstitial, failed);
}

class AdMobNalRoutedTest : public adstest::AdServicesFixture {};

// Center is a marker: the build's identifiers ask for Top, so a translated placement would no
// longer be Center.
TEST_F(AdMobNalRoutedTest, OnARoutedDeviceStartUpAndEveryRequestDoNothing) {
    Device("HUAWEI P30");
    AdMob_Nal::adPosition = packages::ads_sdk::AdPosition::Center;
    StartServices();
    // Start-up stopped before it translated the placement.
    EXPECT_EQ(AdMob_Nal::adPosition, packages::ads_sdk::AdPosition::Center);
    EXPECT_EQ(AdMob_Nal::rewardedAd, nullptr);
    AdMob_Nal::RequestBanner();
    AdMob_Nal::RequestInterstitial();
    AdMob_Nal::CreateAndLoadRewardedAd();
    EXPECT_EQ(AdMob_Nal::bannerView, nullptr);
    EXPECT_EQ(AdMob_Nal::interstitial, nullptr);
    EXPECT_EQ(AdMob_Nal::rewardedAd, nullptr);
    EXPECT_FALSE(AdMob_Nal::IsInterstitialReady());
    // An empty queue shows that none of the calls left an SDK event behind.
    EXPECT_EQ(game::AdEventQueue::Pending(), 0u);
}

// The screen and its notch are the process's; they go back as they were.
class AdaptiveBannerTest : public adstest::AdServicesFixture {
protected:
    void SetUp() override {
        AdServicesFixture::SetUp();
        size = engine::Screen::Size();
        insets = engine::Screen::SimulatedInsets();
    }
    // Put back before the base class tears down the runtime, so a failed expectation in the test
    // can't leak its screen into later ones.
    void TearDown() override {
        engine::Screen::SetSize(size);
        engine::Screen::SetSimulatedInsets(insets);
        AdServicesFixture::TearDown();
    }
    glm::ivec2 size{};
    engine::ScreenInsets insets;
};

// 2400 pixels less insets of 120 and 60 leave 2220, and a device scale of 2 makes that 1110 units.
TEST_F(AdaptiveBannerTest, TheWidthIsTheSafeAreasOverTheDeviceScale) {
    MobileAds::SetSimulation(AdNetworkSimulation{.deviceScale = 2.0f});
    engine::Screen::SetSize({2400, 1080});
    engine::Screen::SetSimulatedInsets({.left = 120, .top = 0, .right = 60, .bottom = 0});
    EXPECT_FLOAT_EQ(AdMob_Nal::SafeAreaWidthPixels(), 2220.0f);
    EXPECT_EQ(AdMob_Nal::ToAdSize(game::BannerSize::Adaptive).width, 1110);
    EXPECT_TRUE(engine::Log::Contains("requesting width: 1110"));

    // No safe area while the screen's size is unknown: the whole screen's width stands in.
    engine::Screen::SetSize({0, 0});
    EXPECT_FLOAT_EQ(AdMob_Nal::SafeAreaWidthPixels(), 0.0f);
    // 640 units at scale 2 means that 1280 pixels stand in for the unknown screen width.
    EXPECT_EQ(AdMob_Nal::ToAdSize(game::BannerSize::Adaptive).width, 640);
}

}  // namespace
