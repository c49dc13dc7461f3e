/*
 * Checks which events a banner raises, in what order and on which thread, against a simulated ad
 * network. A recorder gives the banner its callbacks and keeps what arrives; a test then waits
 * until the SDK has nothing pending and compares the whole list. The simulation is static and
 * shared by the ads, so the fixture sets it anew before each banner test. The tests at the end do
 * without the fixture and cover adaptive sizes, initialisation and refused simulation values.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "packages/ads_sdk/BannerView.h"
#include "packages/ads_sdk/MobileAds.h"

namespace {

using namespace packages::ads_sdk;

// What a banner raised, and on which thread.
struct Recorder {
    // Guards both lists, since callbacks write on the SDK's thread while the test reads on its
    // own.
    std::mutex mutex;
    std::vector<std::string> events;
    // Grows in step with events: threads[i] is the thread that raised events[i].
    std::vector<std::thread::id> threads;

    void Note(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    // The callbacks hold a pointer to this recorder, so it has to outlive the events a banner may
    // still raise. A failure's message becomes part of the note, which lets a test compare it as
    // plain text.
    BannerEvents Events() {
        return BannerEvents{
            .loaded = [this] { Note("loaded"); },
            .failedToLoad = [this](const std::string& m) { Note("failed: " + m); },
            .opening = [this] { Note("opening"); },
            .closed = [this] { Note("closed"); },
            .leavingApplication = [this] { Note("leaving"); },
        };
    }
    // Returns a copy made under the lock, so a late event cannot change the list during a
    // comparison.
    std::vector<std::string> Seen() {
        std::lock_guard lock(mutex);
        return events;
    }
};

class BannerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        MobileAds::SetSimulation(AdNetworkSimulation{.loadMilliseconds = 5});
    }
    // The wait happens while the recorder still exists; as a member it is destroyed after
    // TearDown, and a later callback would write into freed memory.
    void TearDown() override { MobileAds::WaitForPendingEvents(); }

    Recorder recorder;
};

TEST_F(BannerViewTest, LoadsOnTheSdksOwnThreadAndThenShows) {
    BannerView banner("unit/banner", AdSize::Banner(), AdPosition::Bottom);
    banner.SetEvents(recorder.Events());
    banner.LoadAd(AdRequest::Builder().AddTestDevice("358240051111110").Build());
    MobileAds::WaitForPendingEvents();
    // ASSERT ends the test if nothing came, because the next line reads the first thread.
    ASSERT_EQ(recorder.Seen(), std::vector<std::string>{"loaded"});
    EXPECT_NE(recorder.threads[0], std::this_thread::get_id());
    EXPECT_TRUE(banner.IsLoaded());
    // A loaded banner is on screen without a call to Show; Show is needed to bring it back after
    // Hide.
    EXPECT_TRUE(banner.IsVisible());
    banner.Hide();
    EXPECT_FALSE(banner.IsVisible());
    banner.Show();
    EXPECT_TRUE(banner.IsVisible());
    banner.Destroy();
    EXPECT_FALSE(banner.IsVisible());
    EXPECT_TRUE(banner.IsDestroyed());
}

TEST_F(BannerViewTest, FailuresCarryTheSdksMessage) {
    MobileAds::SetSimulation(AdNetworkSimulation{.loadMilliseconds = 0, .fill = false, .failureMessage = "No fill"});
    BannerView noFill("unit/banner", AdSize::Banner(), AdPosition::Top);
    noFill.SetEvents(recorder.Events());
    noFill.LoadAd({});
    // The network fills again for the second banner, so its failure has to come from the empty
    // unit id. The first banner must still report No fill, even if its answer is not out yet when
    // the settings change.
    MobileAds::SetSimulation(AdNetworkSimulation{.loadMilliseconds = 0});
    BannerView noUnit("", AdSize::Banner(), AdPosition::Top);
    noUnit.SetEvents(recorder.Events());
    noUnit.LoadAd({});
    MobileAds::WaitForPendingEvents();
    // Both banners write into one recorder, so the list also shows that the answers come in the
    // order of the loads.
    EXPECT_EQ(recorder.Seen(), (std::vector<std::string>{"failed: No fill", "failed: Invalid ad unit id"}));
    EXPECT_FALSE(noFill.IsLoaded());
    EXPECT_FALSE(noUnit.IsVisible());
}

TEST_F(BannerViewTest, ADestroyedBannerRaisesNothing) {
    // A 30 ms load leaves the test room to destroy banners before their answer is due.
    MobileAds::SetSimulation(AdNetworkSimulation{.loadMilliseconds = 30});
    {
        BannerView banner("unit/banner", AdSize::Banner(), AdPosition::Top);
        banner.SetEvents(recorder.Events());
        banner.LoadAd({});
        banner.Destroy();
        banner.LoadAd({});  // a destroyed banner loads nothing
    }
    // This banner is left alone and accounts for the single loaded event; the two that are
    // destroyed must add nothing.
    BannerView dropped("unit/banner", AdSize::Banner(), AdPosition::Top);
    dropped.SetEvents(recorder.Events());
    dropped.LoadAd({});
    // Going away mid-load is a destroy too.
    {
        BannerView gone("unit/banner", AdSize::Banner(), AdPosition::Top);
        gone.SetEvents(recorder.Events());
        gone.LoadAd({});
    }
    MobileAds::WaitForPendingEvents();
    EXPECT_EQ(recorder.Seen(), std::vector<std::string>{"loaded"});
}

TEST_F(BannerViewTest, ANewLoadReplacesTheAnswerOfTheOldOne) {
    BannerView banner("unit/banner", AdSize::Banner(), AdPosition::Top);
    banner.SetEvents(recorder.Events());
    banner.LoadAd({});
    // Called right after the first load, while its 5 ms should still be running. One loaded event
    // instead of two shows that the earlier answer was dropped.
    banner.LoadAd({});
    MobileAds::WaitForPendingEvents();
    EXPECT_EQ(recorder.Seen(), std::vector<std::string>{"loaded"});
}

TEST_F(BannerViewTest, ATapOpensLeavesAndClosesInThatOrder) {
    BannerView banner("unit/banner", AdSize::Banner(), AdPosition::Top);
    banner.SetEvents(recorder.Events());
    banner.SimulateTap();  // nothing to tap yet
    banner.LoadAd({});
    MobileAds::WaitForPendingEvents();
    banner.SimulateTap();
    MobileAds::WaitForPendingEvents();
    // The list begins with loaded, so the tap made before the load left no trace.
    EXPECT_EQ(recorder.Seen(), (std::vector<std::string>{"loaded", "opening", "leaving", "closed"}));
}

TEST(AdSizeTest, AdaptiveSizesFollowTheWidthAndFallBackToTheStandardBanner) {
    const AdSize wide = AdSize::CurrentOrientationAnchoredAdaptive(411);
    EXPECT_EQ(wide.kind, AdSize::Kind::AnchoredAdaptive);
    EXPECT_EQ(wide.width, 411);
    // The height is checked as a range, not by a formula: between 50 and 90, no smaller for 411
    // than for 300, and at the upper bound of 90 for a width of 2000.
    EXPECT_GE(wide.height, 50);
    EXPECT_LE(wide.height, 90);
    EXPECT_LE(AdSize::CurrentOrientationAnchoredAdaptive(300).height, wide.height);
    EXPECT_EQ(AdSize::CurrentOrientationAnchoredAdaptive(2000).height, 90);
    EXPECT_EQ(AdSize::CurrentOrientationAnchoredAdaptive(0), AdSize::Banner());
}

TEST(MobileAdsTest, AnEmptyApplicationIdLeavesItUninitialised) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    // Initialisation belongs to the whole process and another test may have done it already, so
    // the empty id is measured against the state found here and not against false.
    const bool before = MobileAds::IsInitialized();
    MobileAds::Initialize("");
    EXPECT_EQ(MobileAds::IsInitialized(), before);
    EXPECT_TRUE(engine::Log::Contains("application id is empty"));
    MobileAds::Initialize("ca-app-pub-0000000000000000~0000000000");
    EXPECT_TRUE(MobileAds::IsInitialized());
    EXPECT_EQ(MobileAds::AppId(), "ca-app-pub-0000000000000000~0000000000");
}

TEST(MobileAdsTest, BadSimulationFieldsAreRefused) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    // Good values go in first, to tell a refused field from one that is reset: after the bad call
    // the load time is still 7 and the scale still 2.0.
    MobileAds::SetSimulation(AdNetworkSimulation{.loadMilliseconds = 7, .deviceScale = 2.0f});
    MobileAds::SetSimulation(AdNetworkSimulation{.loadMilliseconds = -1, .deviceScale = 0.0f});
    EXPECT_EQ(MobileAds::Simulation().loadMilliseconds, 7);
    EXPECT_FLOAT_EQ(MobileAds::GetDeviceScale(), 2.0f);
    EXPECT_TRUE(engine::Log::Contains("loadMilliseconds is below 0"));
    EXPECT_TRUE(engine::Log::Contains("deviceScale is not above 0"));
    // No fixture cleans up after this test, so it puts the default simulation back itself.
    MobileAds::SetSimulation(AdNetworkSimulation{});
}

}  // namespace
