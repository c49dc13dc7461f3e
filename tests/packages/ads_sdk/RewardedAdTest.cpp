/*
 * Checks a rewarded video from load to reward and closing, together with the clocks and the
 * settings file that steer the simulated network. A recorder lists the events with their threads,
 * and the fixture starts each test on a quick simulation and puts the defaults back afterwards,
 * since these settings are static. Time comes from three sources: the machine's clock in the plain
 * tests, a stopped clock moved by AdvanceClock for exact timing, and the frame clock moved by
 * AdvanceFrame. The last tests write settings files into the data folder and read back what the
 * SDK made of them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "packages/ads_sdk/MobileAds.h"
#include "packages/ads_sdk/RewardedAd.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using packages::ads_sdk::AdNetworkSimulation;
using packages::ads_sdk::AdRequest;
using packages::ads_sdk::MobileAds;
using packages::ads_sdk::RewardedAd;
using packages::ads_sdk::RewardedAdEvents;
using packages::ads_sdk::RewardedPlayback;

// Writes down every event a rewarded video raises, with the thread it came on.
class Recorder {
public:
    // Failures to load and failures to show get prefixes of their own, followed by the SDK's
    // message, so a test can tell them apart. For a reward it is noted that one came, not what it
    // held.
    explicit Recorder(RewardedAd& ad) {
        ad.SetEvents(RewardedAdEvents{
            .loaded = [this] { Add("loaded"); },
            .failedToLoad = [this](const std::string& m) { Add("failedToLoad:" + m); },
            .opening = [this] { Add("opening"); },
            .failedToShow = [this](const std::string& m) { Add("failedToShow:" + m); },
            .userEarnedReward = [this](const packages::ads_sdk::Reward&) { Add("earned"); },
            .closed = [this] { Add("closed"); },
        });
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // True when at least one event came and none came on the given thread. An empty list gives
    // false, so a check cannot pass just because nothing was raised.
    bool AllOffThread(std::thread::id main) {
        std::lock_guard lock(mutex_);
        for (auto id : threads_)
            if (id == main) return false;
        return !threads_.empty();
    }

private:
    // Name and thread go in under one lock, which keeps the two lists the same length and in the
    // same order.
    void Add(std::string e) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
        threads_.push_back(std::this_thread::get_id());
    }
    std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

class RewardedAdTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        MobileAds::WaitForPendingEvents();
        // A test that sets nothing itself still gets the short times that Simulate fills in.
        Simulate({});
    }
    void TearDown() override {
        MobileAds::WaitForPendingEvents();
        MobileAds::SetSimulation(AdNetworkSimulation{});
        RuntimeFixture::TearDown();
    }
    static void Simulate(AdNetworkSimulation s) {
        s.loadMilliseconds = 1;
        // A video length still at the struct's default counts as not set and becomes 20 ms. A test
        // that names another length, such as 60000 or 0, keeps it.
        if (s.videoMilliseconds == AdNetworkSimulation{}.videoMilliseconds) s.videoMilliseconds = 20;
        MobileAds::SetSimulation(s);
    }
    static void Load(RewardedAd& ad) {
        ad.LoadAd(AdRequest::Builder().Build());
        MobileAds::WaitForPendingEvents();
    }
    // Counts the error lines that contain the fragment. The log may hold lines from earlier steps,
    // so callers compare the count before and after a step.
    static int ErrorLines(const std::string& fragment) {
        int n = 0;
        for (const engine::LogLine& line : engine::Log::Snapshot())
            if (line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(RewardedAdTest, LoadAnswersOnTheSdkThread) {
    struct Case {
        std::string unitId;
        bool fill;
        std::string expected;
    };
    for (const Case& c : {Case{"unit", true, "loaded"}, Case{"unit", false, "failedToLoad:No fill"},
                          Case{"", true, "failedToLoad:Invalid ad unit id"}}) {
        Simulate({.fill = c.fill});
        RewardedAd ad(c.unitId);
        Recorder rec(ad);
        Load(ad);
        EXPECT_EQ(rec.Events(), std::vector<std::string>{c.expected}) << c.unitId << " fill " << c.fill;
        EXPECT_EQ(ad.IsLoaded(), c.expected == "loaded");
        // This runs for the two failures as well as for the load, so each kind of answer has to
        // come from another thread than the test's.
        EXPECT_TRUE(rec.AllOffThread(std::this_thread::get_id()));
    }
}

TEST_F(RewardedAdTest, PlaybackDecidesWhetherTheRewardIsEarned) {
    struct Case {
        const char* name;
        AdNetworkSimulation sim;
        std::vector<std::string> expected;
    };
    // The lists spell out the order: a finished video earns before it closes, a skipped one closes
    // without earning, and a failed show raises neither opening nor closed.
    const std::vector<Case> cases{
        {"finish", {.playback = RewardedPlayback::Finish}, {"loaded", "opening", "earned", "closed"}},
        {"skip", {.playback = RewardedPlayback::Skip}, {"loaded", "opening", "closed"}},
        {"show fails", {.showFails = true}, {"loaded", "failedToShow:Ad failed to show"}},
    };
    for (const Case& c : cases) {
        Simulate(c.sim);
        RewardedAd ad("unit");
        Recorder rec(ad);
        Load(ad);
        ad.Show();
        // The end of the 20 ms video is itself a pending event, so this wait lasts until the
        // playback is over.
        MobileAds::WaitForPendingEvents();
        EXPECT_EQ(rec.Events(), c.expected) << c.name;
        EXPECT_FALSE(ad.IsShowing()) << c.name;
    }
}

TEST_F(RewardedAdTest, NotLoadedOrShownTwiceFailsToShow) {
    RewardedAd ad("unit");
    Recorder rec(ad);
    ad.Show();
    MobileAds::WaitForPendingEvents();
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"failedToShow:The ad is not loaded"});
    // The failed show is not final: the same ad can still be loaded and shown.
    Load(ad);
    ad.Show();
    MobileAds::WaitForPendingEvents();
    // The default playback has finished the video during the wait above, so this is a second
    // showing of a used ad, and it gets a message different from that of an ad never loaded.
    ad.Show();
    MobileAds::WaitForPendingEvents();
    EXPECT_EQ(rec.Events().back(), "failedToShow:The ad was shown already");
}

TEST_F(RewardedAdTest, ManualOverlaySkipBeforeTheEndEarnsNothing) {
    Simulate({.videoMilliseconds = 60000, .playback = RewardedPlayback::Manual});
    RewardedAd ad("unit");
    Recorder rec(ad);
    Load(ad);
    ad.Show();
    EXPECT_TRUE(ad.IsShowing());
    // The countdown runs on the machine's clock, so the check leaves a slow run ten seconds of
    // slack.
    EXPECT_GT(ad.MillisecondsLeft(), 50000);
    ad.Close();  // the close control only works once the countdown is out
    MobileAds::WaitForPendingEvents();
    EXPECT_TRUE(ad.IsShowing());
    ad.Skip();
    // The second Skip finds the video already over and must not raise another closed event.
    ad.Skip();
    MobileAds::WaitForPendingEvents();
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    // A skipped video reports no time left, not the part that was never played.
    EXPECT_EQ(ad.MillisecondsLeft(), 0);
}

TEST_F(RewardedAdTest, ManualOverlayCloseAfterTheCountdownEarns) {
    Simulate({.videoMilliseconds = 0, .playback = RewardedPlayback::Manual});
    RewardedAd ad("unit");
    Recorder rec(ad);
    Load(ad);
    ad.Show();
    // With a length of 0 the countdown is out as soon as the video shows, so Close works right
    // after Show, without a wait in between.
    ad.Close();
    MobileAds::WaitForPendingEvents();
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "opening", "earned", "closed"}));
}

// On a stopped clock a load and a video take exactly their simulated time, not a moment less.
class RewardedAdTimingTest : public RewardedAdTest {
protected:
    void SetUp() override {
        RewardedAdTest::SetUp();
        // The clock stops last, so the base SetUp still waits for earlier events while time is
        // running.
        MobileAds::SetStoppedClock(true);
    }
    void TearDown() override {
        // Whatever is still due runs now, so nothing reaches the next test.
        MobileAds::AdvanceClock(600000);
        MobileAds::WaitForPendingEvents();
        // Time runs again before the base TearDown, which waits for pending events once more.
        MobileAds::SetStoppedClock(false);
        RewardedAdTest::TearDown();
    }
};

TEST_F(RewardedAdTimingTest, ALoadAndAFinishedVideoTakeTheirSimulatedTime) {
    // Simulate would cut the load to 1 ms, so the settings go in directly.
    MobileAds::SetSimulation(
        AdNetworkSimulation{.loadMilliseconds = 300, .videoMilliseconds = 5000, .playback = RewardedPlayback::Finish});
    RewardedAd ad("unit");
    Recorder rec(ad);
    struct Moment {
        int advanceMs;  // the SDK's time moved on by this much first
        bool show;      // then the video is shown
        // Everything raised since the start, not just what this step adds.
        std::vector<std::string> events;
        bool showing;
        int millisecondsLeft;
    };
    // The load is due at 300 ms: 299 bring nothing and 1 more brings loaded. The video starts
    // there, so 2000 and 2999 ms leave 3000 and then 1 ms of its 5000, and the last millisecond,
    // at 5300, brings the reward and the closing.
    const std::vector<Moment> timeline{
        {0, false, {}, false, 0},
        {299, false, {}, false, 0},
        {1, false, {"loaded"}, false, 0},
        {0, true, {"loaded", "opening"}, true, 5000},
        {2000, false, {"loaded", "opening"}, true, 3000},
        {2999, false, {"loaded", "opening"}, true, 1},
        {1, false, {"loaded", "opening", "earned", "closed"}, false, 0},
    };
    ad.LoadAd(AdRequest::Builder().Build());
    int at = 0;
    for (const Moment& m : timeline) {
        MobileAds::AdvanceClock(m.advanceMs);
        at += m.advanceMs;
        // Shown after the clock has moved, so the countdown starts at this step's time and still
        // reads the full 5000 ms.
        if (m.show) ad.Show();
        MobileAds::WaitForPendingEvents();
        SCOPED_TRACE("at " + std::to_string(at) + " ms");
        EXPECT_EQ(rec.Events(), m.events);
        // The ad counts as loaded from 300 ms on and stays so while it shows and after it has
        // closed.
        EXPECT_EQ(ad.IsLoaded(), at >= 300);
        EXPECT_EQ(ad.IsShowing(), m.showing);
        EXPECT_EQ(ad.MillisecondsLeft(), m.millisecondsLeft);
    }
}

// A headless run plays its frames as fast as it can: on the frame clock a load and a video take
// as many frames as their time needs, whatever the machine's clock does meanwhile.
TEST_F(RewardedAdTest, OnTheFrameClockTheSdksTimeIsTheFramesRealTime) {
    MobileAds::SetSimulation(AdNetworkSimulation{
        .loadMilliseconds = 40, .videoMilliseconds = 90, .playback = RewardedPlayback::Finish, .frameClock = true});
    RewardedAd ad("unit");
    Recorder rec(ad);
    const float frame = 1.0f / 60.0f;
    ad.LoadAd(AdRequest::Builder().Build());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the machine's time does not count
    // A frame is about 16.7 ms, so two make 33.3 ms, short of the 40 ms load, and the third brings
    // the time to 50 ms.
    MobileAds::AdvanceFrame(frame);
    MobileAds::AdvanceFrame(frame);
    EXPECT_FALSE(ad.IsLoaded()) << "33 ms of frames";
    MobileAds::AdvanceFrame(frame);
    EXPECT_TRUE(ad.IsLoaded()) << "50 ms of frames";
    ad.Show();
    // A frame of no length runs what Show has made due without using up any of the 90 ms, so the
    // count below starts from the full length.
    MobileAds::AdvanceFrame(0.0f);
    int frames = 0;
    // The limit of 100 ends the loop if the video never closes; the check on the count then fails.
    while (ad.IsShowing() && frames < 100) {
        MobileAds::AdvanceFrame(frame);
        ++frames;
    }
    // Five frames come to 83.3 ms and six to 100 ms, so the sixth is the first to reach 90.
    EXPECT_EQ(frames, 6) << "90 ms take six frames of 1/60 s, the fractions kept";
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "opening", "earned", "closed"}));

    // Back on the machine's clock, frames move nothing and the machine's time runs again.
    MobileAds::SetSimulation(AdNetworkSimulation{.loadMilliseconds = 1});
    RewardedAd next("unit");
    next.LoadAd(AdRequest::Builder().Build());
    MobileAds::WaitForPendingEvents();
    EXPECT_TRUE(next.IsLoaded());
}

TEST_F(RewardedAdTest, SettingsFileSetsTheSimulation) {
    const std::string path = (dataFolder / "ads_sdk.json").string();
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded. Words in it stand for values in the settings: "frames" as the clock turns
    // frameClock on.
    std::ofstream(path) << R"({"fill": false, "failureMessage": "empty", "videoMilliseconds": 7, "playback": "skip",
                               "deviceScale": 2.5, "interstitialMilliseconds": 9, "interstitialPlayback": "manual",
                               "clock": "frames"})";
    ASSERT_TRUE(MobileAds::LoadSimulationFile(path));
    const AdNetworkSimulation s = MobileAds::Simulation();
    EXPECT_FALSE(s.fill);
    EXPECT_EQ(s.failureMessage, "empty");
    EXPECT_EQ(s.videoMilliseconds, 7);
    EXPECT_EQ(s.playback, RewardedPlayback::Skip);
    EXPECT_FLOAT_EQ(s.deviceScale, 2.5f);
    EXPECT_EQ(s.interstitialMilliseconds, 9);
    EXPECT_EQ(s.interstitialPlayback, packages::ads_sdk::InterstitialPlayback::Manual);
    EXPECT_TRUE(s.frameClock);
}

// A bad file is outside input gone wrong: one line, and the defaults, whatever was set before.
TEST_F(RewardedAdTest, MissingDamagedOrExtremeSettingsGiveTheDefaultsWithOneLine) {
    const std::string path = (dataFolder / "ads_sdk.json").string();
    // Each text goes wrong in its own way: no JSON, no object, an unknown word, a wrong type or a
    // number out of range. 1e300 does not fit an int, and 1e39 is beyond the largest float of
    // about 3.4e38, so such values have to be caught before they are converted.
    const char* bad[] = {
        "{not json",
        "[1, 2]",
        R"({"playback": "rewind"})",
        R"({"fill": "yes"})",
        R"({"loadMilliseconds": 1e300})",
        R"({"loadMilliseconds": -1e300})",
        R"({"videoMilliseconds": 600001})",
        R"({"videoMilliseconds": -1})",
        R"({"interstitialMilliseconds": 2.5})",
        R"({"deviceScale": 0})",
        R"({"deviceScale": 1e39})",
        R"({"failureMessage": 404})",
        R"({"interstitialPlayback": "loop"})",
        R"({"clock": "sundial"})",
    };
    for (const char* text : bad) {
        // Fill and playback start away from their defaults; otherwise a load that changed nothing
        // would pass the checks below.
        MobileAds::SetSimulation({.loadMilliseconds = 3, .fill = false, .playback = RewardedPlayback::Manual});
        std::ofstream(path, std::ios::trunc) << text;
        // The log keeps growing from case to case, so the one new line is checked as a difference.
        const int before = ErrorLines("ads_sdk.json");
        EXPECT_FALSE(MobileAds::LoadSimulationFile(path)) << text;
        EXPECT_EQ(ErrorLines("ads_sdk.json"), before + 1) << text;
        const AdNetworkSimulation s = MobileAds::Simulation();
        EXPECT_EQ(s.loadMilliseconds, AdNetworkSimulation{}.loadMilliseconds) << text;
        EXPECT_TRUE(s.fill) << text;
        EXPECT_EQ(s.playback, RewardedPlayback::Finish) << text;
        EXPECT_FALSE(s.frameClock) << text;
    }
    std::filesystem::remove(path);
    // With fill off beforehand, finding it on afterwards shows that a missing file resets the
    // settings too.
    MobileAds::SetSimulation({.fill = false});
    // The log is emptied so that the final count takes in lines of every level, not just errors:
    // the missing file may leave exactly one.
    engine::Log::Clear();
    EXPECT_FALSE(MobileAds::LoadSimulationFile(path));
    EXPECT_TRUE(MobileAds::Simulation().fill);
    EXPECT_EQ(engine::Log::Snapshot().size(), 1u);
}

}  // namespace
