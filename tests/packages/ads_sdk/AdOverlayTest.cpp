/*
 * Drives the ad overlay in a running scene and checks what the player would see and press while a
 * rewarded video is up. The fixture makes sure the overlay exists, and its helper loads and shows
 * a video; the tests then click the overlay's controls, run frames and look its children up by
 * path. Events arrive on a thread of the SDK's own, so a test waits for pending events before it
 * reads the counts, and runs a frame before it reads the screen. The countdown wording is checked
 * at the end without a scene.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "packages/ads_sdk/AdOverlay.h"
#include "packages/ads_sdk/MobileAds.h"
#include "packages/ads_sdk/RewardedAd.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using packages::ads_sdk::AdNetworkSimulation;
using packages::ads_sdk::AdOverlay;
using packages::ads_sdk::AdRequest;
using packages::ads_sdk::MobileAds;
using packages::ads_sdk::RewardedAd;
using packages::ads_sdk::RewardedAdEvents;
using packages::ads_sdk::RewardedPlayback;

class AdOverlayTest : public testsupport::RuntimeFixture {
protected:
    // The base SetUp comes first because the overlay is placed in the runtime's persistent scene.
    // Events left from an earlier test are let through before the overlay is fetched.
    void SetUp() override {
        RuntimeFixture::SetUp();
        MobileAds::WaitForPendingEvents();
        overlay = &AdOverlay::Ensure();
    }
    void TearDown() override {
        // A test that stopped the SDK's clock leaves nothing due for the next one.
        MobileAds::AdvanceClock(600000);
        MobileAds::WaitForPendingEvents();
        // The clock and the simulation are static settings that would carry over into later tests,
        // so both go back before the runtime is torn down.
        MobileAds::SetStoppedClock(false);
        MobileAds::SetSimulation(AdNetworkSimulation{});
        RuntimeFixture::TearDown();
    }
    // A manual video with a countdown of `milliseconds`, loaded and shown, counting what it raises.
    void ShowVideo(int milliseconds) {
        // Manual playback leaves the ending to the Skip and Close controls, so a test decides how
        // the video ends.
        MobileAds::SetSimulation(
            AdNetworkSimulation{.loadMilliseconds = 1, .videoMilliseconds = milliseconds, .playback = RewardedPlayback::Manual});
        ad = std::make_unique<RewardedAd>("unit");
        RewardedAdEvents events;
        // The callbacks write into the fixture, so TearDown waits for pending events while the
        // fixture still exists.
        events.userEarnedReward = [this](const packages::ads_sdk::Reward&) { ++earned; };
        events.closed = [this] { ++closed; };
        ad->SetEvents(std::move(events));
        ad->LoadAd(AdRequest::Builder().Build());
        // The load has to be answered before Show, because a video that is not loaded fails to
        // show.
        MobileAds::WaitForPendingEvents();
        ad->Show();
    }
    engine::SceneObject& Part(const std::string& path) {
        engine::Transform* found = overlay->ObjectTransform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->Object();
    }
    bool Shown(const std::string& path) { return Part(path).ActiveInHierarchy(); }

    AdOverlay* overlay = nullptr;
    std::unique_ptr<RewardedAd> ad;
    // Atomic because the SDK's thread adds to the counts while the test's thread reads them.
    std::atomic<int> earned{0};
    std::atomic<int> closed{0};
};

TEST_F(AdOverlayTest, CoversEveryCanvasOnlyWhileAVideoShows) {
    Frames(1);
    EXPECT_FALSE(Shown("AdScreen"));
    EXPECT_GT(overlay->GetComponent<engine::Canvas>()->sortingOrder, 1000);
    EXPECT_EQ(&overlay->Object().OwnerScene(), &Rt().scenes.Persistent());

    ShowVideo(60000);
    Frames(1);
    ASSERT_TRUE(Shown("AdScreen"));
    // The video runs on the machine's clock here, but rounding up leaves almost a second of slack:
    // 59001 ms left still reads 60 s.
    EXPECT_EQ(Part("AdScreen/Countdown").GetComponent<engine::Text>()->text, "Reward in 60 s");
    EXPECT_TRUE(Shown("AdScreen/Skip"));
    EXPECT_FALSE(Shown("AdScreen/Close"));
}

TEST_F(AdOverlayTest, SkipEndsTheVideoWithoutTheReward) {
    ShowVideo(60000);
    Frames(1);
    ASSERT_TRUE(Part("AdScreen/Skip").GetComponent<engine::Button>()->Click());
    MobileAds::WaitForPendingEvents();
    // The frame after the wait gives the overlay its chance to notice that the video is over and
    // to take its screen down.
    Frames(1);
    EXPECT_EQ(closed.load(), 1);
    EXPECT_EQ(earned.load(), 0);
    EXPECT_FALSE(Shown("AdScreen"));
}

TEST_F(AdOverlayTest, OnceTheCountdownIsOutCloseEarnsTheReward) {
    // A video of no length has its countdown out as soon as it shows, so the test reaches the
    // Close state without waiting.
    ShowVideo(0);
    Frames(1);
    EXPECT_FALSE(Shown("AdScreen/Skip"));
    ASSERT_TRUE(Shown("AdScreen/Close"));
    EXPECT_EQ(Part("AdScreen/Countdown").GetComponent<engine::Text>()->text, "Reward earned");
    ASSERT_TRUE(Part("AdScreen/Close").GetComponent<engine::Button>()->Click());
    MobileAds::WaitForPendingEvents();
    Frames(1);
    EXPECT_EQ(earned.load(), 1);
    EXPECT_EQ(closed.load(), 1);
    EXPECT_FALSE(Shown("AdScreen"));
}

// What the player sees of a video that plays to its end, on a stopped SDK clock.
TEST_F(AdOverlayTest, AFinishingVideoCountsDownUnderTheOverlayAndThenLetsTheGameBack) {
    MobileAds::SetStoppedClock(true);
    // ShowVideo does not fit here: it plays manually, and it waits for the load without moving the
    // clock, which a stopped clock would never let come due.
    MobileAds::SetSimulation(
        AdNetworkSimulation{.loadMilliseconds = 1, .videoMilliseconds = 5000, .playback = RewardedPlayback::Finish});
    ad = std::make_unique<RewardedAd>("unit");
    RewardedAdEvents events;
    events.userEarnedReward = [this](const packages::ads_sdk::Reward&) { ++earned; };
    events.closed = [this] { ++closed; };
    ad->SetEvents(std::move(events));
    ad->LoadAd(AdRequest::Builder().Build());
    MobileAds::AdvanceClock(1);
    MobileAds::WaitForPendingEvents();
    ad->Show();

    struct Moment {
        int advanceMs;
        const char* countdown;  // nullptr: the overlay is gone
        // Expected count of rewards and of closings alike, since a finished video raises one of
        // each.
        int earned;
    };
    // The advances add up to 0, 2500, 4999 and 5000 ms of a 5000 ms video. That leaves 5000, 2500
    // and 1 ms, which round up to 5, 3 and 1 s, and then nothing.
    for (const Moment m : {Moment{0, "Reward in 5 s", 0}, Moment{2500, "Reward in 3 s", 0},
                           Moment{2499, "Reward in 1 s", 0}, Moment{1, nullptr, 1}}) {
        MobileAds::AdvanceClock(m.advanceMs);
        MobileAds::WaitForPendingEvents();
        Frames(1);
        SCOPED_TRACE(m.countdown ? m.countdown : "after");
        EXPECT_EQ(earned.load(), m.earned);
        EXPECT_EQ(closed.load(), m.earned);
        ASSERT_EQ(Shown("AdScreen"), m.countdown != nullptr);
        if (!m.countdown) continue;
        EXPECT_EQ(Part("AdScreen/Countdown").GetComponent<engine::Text>()->text, m.countdown);
        EXPECT_TRUE(Shown("AdScreen/Skip"));
        EXPECT_FALSE(Shown("AdScreen/Close"));
    }
}

TEST_F(AdOverlayTest, EnsureMakesOneOverlay) {
    EXPECT_EQ(&AdOverlay::Ensure(), overlay);
    // Counting over the whole runtime shows that the second call left no extra overlay behind.
    EXPECT_EQ(Rt().FindObjectsOfType<AdOverlay>(true).size(), 1u);
}

TEST(AdOverlayCountdown, RoundsUpToWholeSeconds) {
    struct Case {
        int milliseconds;
        const char* text;
    };
    // A whole second stays as it is and a started one counts in full: 4000 ms reads 4 s, 4001 ms
    // reads 5 s and 1 ms still reads 1 s. At 0 the wording changes to the reward.
    for (const Case& c : {Case{5000, "Reward in 5 s"}, Case{4001, "Reward in 5 s"}, Case{4000, "Reward in 4 s"},
                          Case{1, "Reward in 1 s"}, Case{0, "Reward earned"}})
        EXPECT_EQ(AdOverlay::CountdownText(c.milliseconds), c.text) << c.milliseconds;
}

}  // namespace
