/*
 * Follows interstitial ads from load to closing through the events they raise, their own state and
 * what the overlay shows of them. A recorder hooks itself into an ad and lists its events, while
 * the fixture's helpers set a quick simulation and wait out a load. The ad on screen can be
 * reached through a static call, even once its own object is gone, so TearDown closes whatever a
 * test left showing. Tests let time pass by waiting for pending events, except the clock test,
 * which moves the SDK's time by hand.
 */
#include "packages/ads_sdk/InterstitialAd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "packages/ads_sdk/AdOverlay.h"
#include "packages/ads_sdk/MobileAds.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using packages::ads_sdk::AdNetworkSimulation;
using packages::ads_sdk::AdOverlay;
using packages::ads_sdk::AdRequest;
using packages::ads_sdk::InterstitialAd;
using packages::ads_sdk::InterstitialEvents;
using packages::ads_sdk::InterstitialPlayback;
using packages::ads_sdk::MobileAds;

// Writes down every event an interstitial raises.
class Recorder {
public:
    // Hooks the recorder into the ad. The callbacks point back to the recorder, so it must stay
    // alive until the last event is raised, which can be after the ad object itself is gone.
    explicit Recorder(InterstitialAd& ad) {
        ad.SetEvents(InterstitialEvents{
            .loaded = [this] { Add("loaded"); },
            .failedToLoad = [this](const std::string& m) { Add("failedToLoad:" + m); },
            .opening = [this] { Add("opening"); },
            .closed = [this] { Add("closed"); },
            .leavingApplication = [this] { Add("leaving"); },
        });
    }
    // Hands out a copy taken under the lock, so the comparison does not race with an event that
    // arrives late.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    // Runs on whichever thread raises the event, hence the lock.
    void Add(std::string e) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
    }
    std::mutex mutex_;
    std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

class InterstitialAdTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        MobileAds::WaitForPendingEvents();
    }
    void TearDown() override {
        MobileAds::WaitForPendingEvents();
        // An ad left on screen would still count as showing in the next test. The first wait
        // settles what the test started, and the one after this line delivers what the closing
        // raises before the runtime goes.
        if (auto showing = InterstitialAd::ShowingNow()) showing->Close();
        MobileAds::WaitForPendingEvents();
        MobileAds::SetSimulation(AdNetworkSimulation{});
        RuntimeFixture::TearDown();
    }
    // Takes the settings by value and overwrites the load time, so a test names just the fields it
    // cares about and its loads take 1 ms.
    static void Simulate(AdNetworkSimulation s) {
        s.loadMilliseconds = 1;
        MobileAds::SetSimulation(s);
    }
    // Returns once the network has answered, with a fill or a failure, so a test can check
    // IsLoaded or call Show straight away.
    static void Load(InterstitialAd& ad) {
        ad.LoadAd(AdRequest::Builder().Build());
        MobileAds::WaitForPendingEvents();
    }
};

TEST_F(InterstitialAdTest, LoadsOrFailsWithTheNetworksMessage) {
    struct Case {
        std::string unitId;
        bool fill;
        Events expected;
    };
    // The third case fails although the network would fill, which puts the cause on the empty unit
    // id.
    for (const Case& c : {Case{"unit", true, {"loaded"}}, Case{"unit", false, {"failedToLoad:No fill"}},
                          Case{"", true, {"failedToLoad:Invalid ad unit id"}}}) {
        Simulate({.fill = c.fill});
        InterstitialAd ad(c.unitId);
        Recorder rec(ad);
        Load(ad);
        EXPECT_EQ(rec.Events(), c.expected) << c.unitId << " fill " << c.fill;
        EXPECT_EQ(ad.IsLoaded(), c.expected[0] == "loaded");
    }
}

TEST_F(InterstitialAdTest, AShownInterstitialClosesItselfOrWaitsForThePlayer) {
    // With Close playback the ad ends by itself after 5 ms, so the one wait after Show takes in
    // both the opening and the closing.
    Simulate({.interstitialMilliseconds = 5, .interstitialPlayback = InterstitialPlayback::Close});
    InterstitialAd closing("unit");
    Recorder closingRec(closing);
    Load(closing);
    closing.Show();
    MobileAds::WaitForPendingEvents();
    EXPECT_EQ(closingRec.Events(), (Events{"loaded", "opening", "closed"}));
    EXPECT_FALSE(closing.IsShowing());

    Simulate({.interstitialPlayback = InterstitialPlayback::Manual});
    InterstitialAd manual("unit");
    Recorder manualRec(manual);
    Load(manual);
    manual.Show();
    MobileAds::WaitForPendingEvents();
    EXPECT_TRUE(manual.IsShowing());
    EXPECT_EQ(manual.MillisecondsLeft(), 0);  // it waits for the player
    // The tap adds leaving but does not take the ad down; it is still the one showing on the next
    // line, and that call closes it.
    manual.SimulateTap();
    InterstitialAd::ShowingNow()->Close();
    MobileAds::WaitForPendingEvents();
    EXPECT_EQ(manualRec.Events(), (Events{"loaded", "opening", "leaving", "closed"}));
    EXPECT_EQ(InterstitialAd::ShowingNow(), nullptr);
}

// Its time on screen is the SDK's time, as a video's is: on the frame clock the overlay counts
// it down with the frames, whatever the machine's clock does.
TEST_F(InterstitialAdTest, ItsTimeOnScreenRunsOnTheSdksClock) {
    // Set directly and not through Simulate, which would turn the load time of 0 into 1 ms and
    // leave the frame clock's zero-length step below without an answer to deliver.
    MobileAds::SetSimulation({.loadMilliseconds = 0,
                              .interstitialMilliseconds = 5000,
                              .interstitialPlayback = InterstitialPlayback::Close,
                              .frameClock = true});
    InterstitialAd ad("unit");
    Recorder rec(ad);
    ad.LoadAd(AdRequest::Builder().Build());
    // On the frame clock this takes the place of waiting: a step of no length runs what is already
    // due, here the load of 0 ms.
    MobileAds::AdvanceFrame(0.0f);
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    // Machine time passes without a frame, and the time left has to stay at the full 5000 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ad.MillisecondsLeft(), 5000);
    // Frames are given in seconds and the time left in milliseconds: 2.0 s off 5000 ms leaves
    // 3000, and the 3.0 s further down bring it to 0, which closes the ad.
    MobileAds::AdvanceFrame(2.0f);
    EXPECT_EQ(ad.MillisecondsLeft(), 3000);
    EXPECT_EQ(packages::ads_sdk::AdOverlay::ClosingText(ad.MillisecondsLeft()), "Closes in 3 s");
    MobileAds::AdvanceFrame(3.0f);
    EXPECT_FALSE(ad.IsShowing());
    // Read without a wait, so on the frame clock the events must have been raised by the time
    // AdvanceFrame returns.
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening", "closed"}));
}

TEST_F(InterstitialAdTest, NotLoadedShownAlreadyOrDestroyedShowsNothing) {
    Simulate({.interstitialPlayback = InterstitialPlayback::Manual});
    InterstitialAd ad("unit");
    Recorder rec(ad);
    ad.Show();
    EXPECT_FALSE(ad.IsShowing());
    Load(ad);
    ad.Show();
    ad.Close();
    MobileAds::WaitForPendingEvents();
    // The first showing has used the ad up; after its closing, Show must not bring it back without
    // a new load.
    ad.Show();
    EXPECT_FALSE(ad.IsShowing());

    InterstitialAd gone("unit");
    Recorder goneRec(gone);
    // The Load helper is avoided because it waits for the answer, and Destroy would then come too
    // late to cut it off.
    gone.LoadAd(AdRequest::Builder().Build());
    gone.Destroy();  // before the network answers
    MobileAds::WaitForPendingEvents();
    gone.Show();
    EXPECT_TRUE(goneRec.Events().empty());
    EXPECT_FALSE(gone.IsShowing());
}

// The facade requests the next interstitial as soon as it has shown one, which destroys it.
TEST_F(InterstitialAdTest, DestroyedWhileOnScreenItStaysUpAndStillTellsOfItsClosing) {
    Simulate({.interstitialPlayback = InterstitialPlayback::Manual});
    auto ad = std::make_unique<InterstitialAd>("unit");
    Recorder rec(*ad);
    Load(*ad);
    ad->Show();
    ad->Destroy();
    // The ad is let go in both ways, by Destroy and by the end of its object, so what stays on
    // screen cannot depend on this handle any more.
    ad.reset();
    MobileAds::WaitForPendingEvents();
    // The static call is the way back to an ad whose own object is gone, and it is what closes it
    // here.
    auto showing = InterstitialAd::ShowingNow();
    ASSERT_NE(showing, nullptr);
    showing->Close();
    MobileAds::WaitForPendingEvents();
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening", "closed"}));
    EXPECT_EQ(InterstitialAd::ShowingNow(), nullptr);
}

TEST_F(InterstitialAdTest, TheOverlayShowsItWithItsOwnCloseControl) {
    // This fixture does not create the overlay, so the test asks for it before anything is shown.
    AdOverlay& overlay = AdOverlay::Ensure();
    const auto part = [&overlay](const char* path) -> engine::SceneObject& {
        return overlay.ObjectTransform().Find(path)->Object();
    };
    // One that waits for the player: a pending self-close would hold the SDK's queue for its length.
    Simulate({.interstitialPlayback = InterstitialPlayback::Manual});
    InterstitialAd ad("unit");
    Load(ad);
    ad.Show();
    // A frame runs between the SDK's change and the checks, so that the overlay can take up the
    // new state.
    Frames(1);
    ASSERT_TRUE(part("AdScreen").ActiveInHierarchy());
    EXPECT_EQ(part("AdScreen/Body").GetComponent<engine::Text>()->text, AdOverlay::kInterstitialBody);
    // A manual interstitial has no time to count down, so the line is empty, the same text
    // ClosingText gives for 0.
    EXPECT_EQ(part("AdScreen/Countdown").GetComponent<engine::Text>()->text, "");
    // Skip and Close are the controls of a rewarded video and stay off; an interstitial is closed
    // by CloseAdvert.
    EXPECT_FALSE(part("AdScreen/Skip").ActiveInHierarchy());
    EXPECT_FALSE(part("AdScreen/Close").ActiveInHierarchy());
    ASSERT_TRUE(part("AdScreen/CloseAdvert").ActiveInHierarchy());
    part("AdScreen/CloseAdvert").GetComponent<engine::Button>()->Click();
    MobileAds::WaitForPendingEvents();
    Frames(1);
    EXPECT_FALSE(ad.IsShowing());
    EXPECT_FALSE(part("AdScreen").ActiveInHierarchy());
}

TEST(AdOverlayClosingText, RoundsUpAndIsEmptyWhenItWaitsForThePlayer) {
    // Zero means that no time is running, not that the ad is about to close, hence the empty text.
    // Above zero a started second counts in full: 1 ms reads 1 s and 4001 ms reads 5 s.
    EXPECT_EQ(AdOverlay::ClosingText(0), "");
    EXPECT_EQ(AdOverlay::ClosingText(1), "Closes in 1 s");
    EXPECT_EQ(AdOverlay::ClosingText(4001), "Closes in 5 s");
}

}  // namespace
