/*
 * Tests AdMob_Nal's banner handling, its translation of the game's placement and size into the
 * SDK's, and its start-up as a component. The SDK answers on its own thread and its events wait in
 * AdEventQueue until a frame runs them on the main thread, so a test requests, waits, runs a frame
 * and then reads the log or the banner. Configuration and the held banner are static fields, which
 * the fixture sets before each test. Most tests call the static methods directly; only the last
 * one creates the component.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/ads/AdEventQueue.h"
#include "game/ads/AdMob_Nal.h"
#include "packages/ads_sdk/MobileAds.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using game::AdEventQueue;
using game::AdMob_Nal;
using game::BannerPosition;
using game::BannerSize;
using packages::ads_sdk::AdNetworkSimulation;
using packages::ads_sdk::AdPosition;
using packages::ads_sdk::AdSize;
using packages::ads_sdk::MobileAds;

// Built on the plain runtime fixture rather than the ad services one, so the identifiers and
// placement that a holder component would supply are set by hand.
class AdMobNalTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Waiting comes before clearing: an answer still on its way from an earlier test would
        // otherwise land in the queue after it was emptied.
        MobileAds::WaitForPendingEvents();
        AdEventQueue::Clear();
        MobileAds::SetSimulation(AdNetworkSimulation{.loadMilliseconds = 5});
        AdMob_Nal::bannerView.reset();
        AdMob_Nal::bannerID = "ca-app-pub-3940256099942544/6300978111";
        AdMob_Nal::appId = "ca-app-pub-3940256099942544~3347511713";
        AdMob_Nal::bannerPosition = BannerPosition::Bottom;
        AdMob_Nal::bannerSize = BannerSize::Banner;
        AdMob_Nal::adPosition = AdPosition::Bottom;
        // bannerPosition and bannerSize are the game's own values, adPosition and adSize their SDK
        // translations. No start-up runs here to translate them, so both pairs are set to agree.
        AdMob_Nal::adSize = AdSize::Banner();
    }
    // Drains late events while the runtime still exists, and restores the default simulation
    // because it is shared by the whole process.
    void TearDown() override {
        MobileAds::WaitForPendingEvents();
        AdEventQueue::Clear();
        AdMob_Nal::bannerView.reset();
        MobileAds::SetSimulation(AdNetworkSimulation{});
        RuntimeFixture::TearDown();
    }
    // Lets the SDK answer, then runs one frame so that its events are handled.
    void Answer() {
        // The order matters: a frame run before the SDK has answered would find the queue empty.
        MobileAds::WaitForPendingEvents();
        Frames(1);
    }
};

// One loaded banner gives exactly one queued event. It stays unhandled, and unlogged, until the
// frame.
TEST_F(AdMobNalTest, BannerEventsWaitForTheFrameAndAreHandledOnTheMainThread) {
    AdMob_Nal::RequestBanner();
    MobileAds::WaitForPendingEvents();
    // The SDK has answered on its own thread, but no game code has run yet.
    EXPECT_EQ(AdEventQueue::Pending(), 1u);
    EXPECT_FALSE(engine::Log::Contains("HandleAdLoaded event received."));
    Frames(1);
    // The handler asserts that it runs on the main thread, so reaching here means it did.
    EXPECT_TRUE(engine::Log::Contains("HandleAdLoaded event received."));
    EXPECT_EQ(AdEventQueue::Pending(), 0u);
    EXPECT_TRUE(AdMob_Nal::bannerView->IsVisible());
}

TEST_F(AdMobNalTest, AHandlerOffTheMainThreadIsAProgrammingError) {
    // The threadsafe style runs the death test in a freshly started process instead of a bare
    // fork, which matters because the SDK has a thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AdMob_Nal::RequestBanner();  // makes the pump that knows the main thread
    // The join keeps the statement alive until the handler has run on the other thread; the
    // process must then die with this text in its error output.
    EXPECT_DEATH(std::thread([] { AdMob_Nal::HandleAdLoaded(); }).join(), "off the main thread");
}

TEST_F(AdMobNalTest, FailedLoadsAndTapsAreLoggedWithTheirTexts) {
    MobileAds::SetSimulation(AdNetworkSimulation{.loadMilliseconds = 0, .fill = false, .failureMessage = "No fill"});
    AdMob_Nal::RequestBanner();
    Answer();
    EXPECT_TRUE(engine::Log::Contains("HandleFailedToReceiveAd event received with message: No fill"));
    // Replaces the whole simulation, so fill returns to its default and the second banner loads.
    MobileAds::SetSimulation(AdNetworkSimulation{.loadMilliseconds = 0});
    AdMob_Nal::RequestBanner();
    Answer();
    AdMob_Nal::bannerView->SimulateTap();
    // Tap events go through the same queue as load events. One tap yields the opened,
    // left-application and closed messages.
    Answer();
    EXPECT_TRUE(engine::Log::Contains("HandleAdOpened event received"));
    EXPECT_TRUE(engine::Log::Contains("HandleAdLeftApplication event received"));
    EXPECT_TRUE(engine::Log::Contains("HandleAdClosed event received"));
}

// Only the translated fields are changed. The game's own placement is still Bottom from SetUp, so
// a request that translated again would end up there instead of TopLeft.
TEST_F(AdMobNalTest, ARequestReplacesTheOldBannerAndUsesTheTranslatedPlacement) {
    AdMob_Nal::adSize = AdSize::Leaderboard();
    AdMob_Nal::adPosition = AdPosition::TopLeft;
    AdMob_Nal::RequestBanner();
    // Holding a copy lets the test see that the old banner was destroyed, not just dropped from
    // the field.
    auto first = AdMob_Nal::bannerView;
    AdMob_Nal::RequestBanner();
    EXPECT_TRUE(first->IsDestroyed());
    ASSERT_NE(AdMob_Nal::bannerView, first);
    EXPECT_EQ(AdMob_Nal::bannerView->AdUnitId(), AdMob_Nal::bannerID);
    EXPECT_EQ(AdMob_Nal::bannerView->Size(), AdSize::Leaderboard());
    EXPECT_EQ(AdMob_Nal::bannerView->Position(), AdPosition::TopLeft);
    Answer();
    EXPECT_TRUE(AdMob_Nal::bannerView->IsLoaded());
}

TEST_F(AdMobNalTest, HideShowAndDestroyActOnTheHeldBanner) {
    AdMob_Nal::RequestBanner();
    Answer();
    AdMob_Nal::HideBanner();
    EXPECT_FALSE(AdMob_Nal::bannerView->IsVisible());
    AdMob_Nal::ActiveBanner();
    EXPECT_TRUE(AdMob_Nal::bannerView->IsVisible());
    auto held = AdMob_Nal::bannerView;
    AdMob_Nal::DestroyBanner();
    EXPECT_TRUE(held->IsDestroyed());
    EXPECT_EQ(AdMob_Nal::bannerView, held);  // the field keeps pointing at it
    // Showing a destroyed banner has no effect, although the field still holds it.
    AdMob_Nal::ActiveBanner();
    EXPECT_FALSE(held->IsVisible());
}

// SetUp has cleared the held banner, so each call meets a null one. The calls must stay silent
// too: no event and no log line with the class's name.
TEST_F(AdMobNalTest, WithoutABannerHideShowAndDestroyDoNothing) {
    AdMob_Nal::DestroyBanner();
    AdMob_Nal::HideBanner();
    AdMob_Nal::ActiveBanner();
    EXPECT_EQ(AdMob_Nal::bannerView, nullptr);
    Frames(1);
    EXPECT_EQ(AdEventQueue::Pending(), 0u);
    EXPECT_FALSE(engine::Log::Contains("AdMob_Nal"));
}

TEST_F(AdMobNalTest, TheRequestRegistersTheOneTestDevice) {
    const auto request = AdMob_Nal::CreateAdRequest();
    ASSERT_EQ(request.TestDevices().size(), 1u);
    EXPECT_EQ(request.TestDevices()[0], AdMob_Nal::testDeviceId);
    // Pins the length of the identifier, so a character lost or added while editing it fails here.
    EXPECT_EQ(AdMob_Nal::testDeviceId.size(), 15u);
}

struct PositionCase {
    BannerPosition game;
    AdPosition sdk;
};
// GoogleTest finds this by argument lookup and uses it in failure messages in place of a raw byte
// dump; it gives the number of the game's position.
void PrintTo(const PositionCase& c, std::ostream* os) { *os << static_cast<int>(c.game); }

class BannerPositionTest : public ::testing::TestWithParam<PositionCase> {};

// The two enums are separate and their numbering needn't agree, so the mapping has to name each
// pair; a plain cast would rely on matching order.
TEST_P(BannerPositionTest, MapsByMeaningNotByNumber) {
    EXPECT_EQ(AdMob_Nal::ToAdPosition(GetParam().game), GetParam().sdk);
}

// The pairs are written out by hand, so a position added to the game's enum is covered only once
// it gets a row here.
INSTANTIATE_TEST_SUITE_P(All, BannerPositionTest,
                         ::testing::Values(PositionCase{BannerPosition::Bottom, AdPosition::Bottom},
                                           PositionCase{BannerPosition::Top, AdPosition::Top},
                                           PositionCase{BannerPosition::TopLeft, AdPosition::TopLeft},
                                           PositionCase{BannerPosition::TopRight, AdPosition::TopRight},
                                           PositionCase{BannerPosition::BottomLeft, AdPosition::BottomLeft},
                                           PositionCase{BannerPosition::BottomRight, AdPosition::BottomRight},
                                           PositionCase{BannerPosition::Center, AdPosition::Center}));

// Runs without a fixture because fixed sizes depend on neither screen nor simulation. Adaptive
// does, and is tested separately.
TEST(BannerSizeTest, FixedSizesMapToTheSdksOwn) {
    EXPECT_EQ(AdMob_Nal::ToAdSize(BannerSize::Banner), AdSize::Banner());
    EXPECT_EQ(AdMob_Nal::ToAdSize(BannerSize::SmartBanner), AdSize::SmartBanner());
    EXPECT_EQ(AdMob_Nal::ToAdSize(BannerSize::MediumRectangle), AdSize::MediumRectangle());
    EXPECT_EQ(AdMob_Nal::ToAdSize(BannerSize::IABBanner), AdSize::IABBanner());
    EXPECT_EQ(AdMob_Nal::ToAdSize(BannerSize::Leaderboard), AdSize::Leaderboard());
}

TEST_F(AdMobNalTest, AdaptiveWidthIsTheSafeAreaOrScreenOverTheScaleTruncated) {
    MobileAds::SetSimulation(AdNetworkSimulation{.deviceScale = 2.0f});
    // 823.4 pixels over a scale of 2 is 411.7, cut to 411 rather than rounded to 412.
    EXPECT_EQ(AdMob_Nal::AdaptiveWidth(823.4f, 1280.0f), 411);  // 411.7 units
    EXPECT_EQ(AdMob_Nal::AdaptiveWidth(0.0f, 1280.0f), 640);    // no safe area: the whole screen
    // The direct call above also came to 411, so the log is emptied to make sure that the line
    // found below comes from ToAdSize.
    engine::Log::Clear();
    // The scale is chosen backwards: a 1280 pixel screen divided by it gives 411.7 units, which
    // again truncates to 411.
    MobileAds::SetSimulation(AdNetworkSimulation{.deviceScale = 1280.0f / 411.7f});
    const AdSize adaptive = AdMob_Nal::ToAdSize(BannerSize::Adaptive);
    EXPECT_EQ(adaptive.kind, AdSize::Kind::AnchoredAdaptive);
    EXPECT_EQ(adaptive.width, 411);
    EXPECT_TRUE(engine::Log::Contains("requesting width: 411"));
}

TEST_F(AdMobNalTest, StartUpInitialisesTheSdkAndTranslatesThePlacement) {
    // Both differ from SetUp's Bottom and Banner, so the translated fields can only match if
    // start-up translated them. They are set before the frame in which the component starts.
    AdMob_Nal::bannerPosition = BannerPosition::Top;
    AdMob_Nal::bannerSize = BannerSize::MediumRectangle;
    engine::SceneObject& holder = engine::SceneObject::Create("AdMob");
    holder.AddComponent<AdMob_Nal>();
    Frames(1);
    EXPECT_EQ(AdMob_Nal::instance.Get(), holder.GetComponent<AdMob_Nal>());
    EXPECT_TRUE(MobileAds::IsInitialized());
    EXPECT_EQ(MobileAds::AppId(), AdMob_Nal::appId);
    EXPECT_TRUE(MobileAds::IOSAppPauseOnBackground());
    EXPECT_EQ(AdMob_Nal::adPosition, AdPosition::Top);
    EXPECT_EQ(AdMob_Nal::adSize, AdSize::MediumRectangle());
    // Start-up moves its object to the persistent scene, which keeps it apart from the scene that
    // created it.
    EXPECT_EQ(&holder.OwnerScene(), &Rt().scenes.Persistent());
    EXPECT_EQ(AdMob_Nal::bannerView, nullptr);  // start-up requests no banner

    // A later copy goes; the first stays in charge.
    engine::SceneObject& copy = engine::SceneObject::Create("AdMobAgain");
    copy.AddComponent<AdMob_Nal>();
    Frames(1);
    EXPECT_EQ(AdMob_Nal::instance.Get(), holder.GetComponent<AdMob_Nal>());
    // The duplicate's whole object is removed, not just its component, so anything else placed on
    // it would go as well.
    EXPECT_TRUE(Rt().FindByPath("AdMobAgain").empty());
}

}  // namespace
