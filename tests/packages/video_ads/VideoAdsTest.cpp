/*
 * Drives a simulated video ad service from initialisation through loading and showing to the
 * result callback, and checks the overlay and the settings file along the way. A test sets the
 * simulation, initialises, lets the load time pass, shows a placement and then runs frames until
 * the result arrives. The service is static, so the fixture resets it before and after each test.
 */
#include "packages/video_ads/VideoAds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "packages/video_ads/VideoAdsOverlay.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using packages::video_ads::ShowResult;
using packages::video_ads::VideoAds;
using packages::video_ads::VideoAdsOverlay;
using packages::video_ads::VideoAdsSimulation;
using packages::video_ads::VideoPlayback;

constexpr float kFrame = 1.0f / 60.0f;

class VideoAdsTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        VideoAds::Reset();
    }
    void TearDown() override {
        VideoAds::Reset();
        RuntimeFixture::TearDown();
    }
    // Initialised with `simulation` and run until its placements have loaded.
    void Start(VideoAdsSimulation simulation) {
        // The simulation is set before initialising so that its load time is in force when loading
        // begins. The wait adds 0.05 s, three frames at 60 per second: 500 ms gives 0.55 s.
        VideoAds::SetSimulation(simulation);
        VideoAds::Initialize("1234567", false);
        RunSeconds(simulation.readyMilliseconds / 1000.0f + 0.05f);
    }
    // Results are appended rather than overwritten, so a test can see a callback that came twice
    // or not at all.
    void Show(const char* placement = VideoAds::kDefaultPlacement) {
        VideoAds::Show(placement, {.resultCallback = [this](ShowResult r) { results.push_back(r); }});
    }
    // The path starts at the overlay's own transform and must name an existing child, since the
    // result of Find is used unchecked. Inactive children can be looked up too.
    engine::SceneObject& Part(const char* path) {
        return VideoAdsOverlay::Ensure().ObjectTransform().Find(path)->Object();
    }
    // Counts over the whole log snapshot, so callers compare the number before and after a step
    // instead of expecting a fixed total.
    static int ErrorLines() {
        int n = 0;
        for (const engine::LogLine& line : engine::Log::Snapshot()) n += line.level == engine::LogLevel::Error ? 1 : 0;
        return n;
    }

    std::vector<ShowResult> results;
};

TEST_F(VideoAdsTest, PlacementsAreReadyOnceInitialisedAndLoaded) {
    EXPECT_FALSE(VideoAds::IsReady());
    VideoAds::SetSimulation({.placements = {"video"}, .readyMilliseconds = 500});
    VideoAds::Initialize("1234567", false);
    EXPECT_TRUE(VideoAds::IsInitialized());
    EXPECT_EQ(VideoAds::GameId(), "1234567");
    EXPECT_FALSE(VideoAds::TestMode());
    // 0.45 s stops short of the 500 ms load time; the further 0.1 s below makes 0.55 s and passes
    // it.
    RunSeconds(0.45f);
    EXPECT_FALSE(VideoAds::IsReady());
    RunSeconds(0.1f);
    EXPECT_TRUE(VideoAds::IsReady());
    EXPECT_TRUE(VideoAds::IsReady("video"));
    EXPECT_FALSE(VideoAds::IsReady("rewardedVideo"));  // not one it fills
}

TEST_F(VideoAdsTest, AnEmptyGameIdLeavesItOffAndASecondInitialisationChangesNothing) {
    VideoAds::Initialize("", false);
    EXPECT_FALSE(VideoAds::IsInitialized());
    EXPECT_TRUE(engine::Log::Contains("game id is empty"));
    // The refused empty id must not block a later valid one, so this start has to succeed. The
    // call after it passes a different id and is ignored.
    Start({.readyMilliseconds = 0});
    VideoAds::Initialize("other", true);
    EXPECT_EQ(VideoAds::GameId(), "1234567");
    EXPECT_TRUE(VideoAds::IsReady());
}

TEST_F(VideoAdsTest, ThePlaybackDecidesTheResult) {
    struct Case {
        VideoPlayback playback;
        ShowResult result;
    };
    for (const Case& c : {Case{VideoPlayback::Finish, ShowResult::Finished}, Case{VideoPlayback::Skip, ShowResult::Skipped},
                          Case{VideoPlayback::Fail, ShowResult::Failed}}) {
        // Needed on each round, because initialising an already initialised service changes
        // nothing and the new round would not load afresh.
        VideoAds::Reset();
        results.clear();
        Start({.readyMilliseconds = 100, .videoMilliseconds = 1000, .playback = c.playback});
        Show("rewardedVideo");
        EXPECT_TRUE(VideoAds::IsShowing());
        EXPECT_FALSE(VideoAds::IsReady("rewardedVideo"));  // one video at a time
        // The video takes 1000 ms, and the 100 ms beyond it match the load time of the placement
        // that is checked for readiness below.
        RunSeconds(1.1f);
        ASSERT_EQ(results.size(), 1u) << static_cast<int>(c.playback);
        EXPECT_EQ(results[0], c.result);
        EXPECT_FALSE(VideoAds::IsShowing());
        // The next one loads after the show.
        EXPECT_TRUE(VideoAds::IsReady("rewardedVideo"));
    }
}

TEST_F(VideoAdsTest, ResultsArriveOnTheNextFrameNotInsideShow) {
    // With fill off no placement becomes ready, even at a load time of 0, so showing one must
    // fail.
    Start({.fill = false, .readyMilliseconds = 0});
    Show();
    // The callback must not run inside Show, so a caller can finish its own work before it has to
    // handle the result.
    EXPECT_TRUE(results.empty());
    Frames(1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_TRUE(engine::Log::Contains("is not ready"));
}

TEST_F(VideoAdsTest, TheOverlayCoversTheGameWithItsBarAndControls) {
    // In Manual playback the show ends through the Skip or Close button, which lets the test
    // inspect the screen at its own pace.
    Start({.readyMilliseconds = 0, .videoMilliseconds = 2000, .playback = VideoPlayback::Manual});
    EXPECT_FALSE(Part("VideoScreen").ActiveInHierarchy());
    EXPECT_GT(VideoAdsOverlay::Ensure().GetComponent<engine::Canvas>()->sortingOrder, 10000);
    Show();
    RunSeconds(1.0f);
    ASSERT_TRUE(Part("VideoScreen").ActiveInHierarchy());
    // One second of a two-second video fills half the bar. The tolerance of 0.02 equals 40 ms, a
    // little over two frames at 60 per second.
    EXPECT_NEAR(Part("VideoScreen/Played").GetComponent<engine::Image>()->FillAmount(), 0.5f, 0.02f);
    // The time is rounded up, so anything from 1 to 1000 ms left reads 0:01.
    EXPECT_EQ(Part("VideoScreen/TimeLeft").GetComponent<engine::Text>()->text, "0:01");
    ASSERT_TRUE(Part("VideoScreen/Controls/Skip").ActiveInHierarchy());
    EXPECT_FALSE(Part("VideoScreen/Controls/Close").ActiveInHierarchy());
    // Skipped before the end: nothing earned.
    Part("VideoScreen/Controls/Skip").GetComponent<engine::Button>()->Click();
    Frames(2);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_FALSE(Part("VideoScreen").ActiveInHierarchy());

    // Gives the placement time to load again after the first show.
    RunSeconds(0.1f);
    Show();
    // Runs past the 2000 ms so that Close takes the place of Skip; closing from there counts as
    // finished.
    RunSeconds(2.1f);
    ASSERT_TRUE(Part("VideoScreen/Controls/Close").ActiveInHierarchy());
    EXPECT_FALSE(Part("VideoScreen/Controls/Skip").ActiveInHierarchy());
    Part("VideoScreen/Controls/Close").GetComponent<engine::Button>()->Click();
    Frames(1);
    // Only the last entry is checked, as the list still holds the Skipped result of the first
    // show.
    EXPECT_EQ(results.back(), ShowResult::Finished);
}

TEST_F(VideoAdsTest, SettingsFileSetsTheSimulation) {
    const std::string path = (dataFolder / "video_ads.json").string();
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the load below reads it.
    std::ofstream(path) << R"({"fill": false, "placements": ["rewardedVideo"], "readyMilliseconds": 7,
                               "videoMilliseconds": 9, "playback": "fail"})";
    ASSERT_TRUE(VideoAds::LoadSimulationFile(path));
    const VideoAdsSimulation s = VideoAds::Simulation();
    EXPECT_FALSE(s.fill);
    EXPECT_EQ(s.placements, std::vector<std::string>{"rewardedVideo"});
    EXPECT_EQ(s.readyMilliseconds, 7);
    EXPECT_EQ(s.videoMilliseconds, 9);
    EXPECT_EQ(s.playback, VideoPlayback::Fail);
}

TEST_F(VideoAdsTest, MissingDamagedOrExtremeSettingsGiveTheDefaultsWithOneLine) {
    const std::string path = (dataFolder / "video_ads.json").string();
    // Builds a list of 17 names, "p0" to "p16", each valid by itself, so that only the length of
    // the list can be the reason for refusal.
    const std::string manyPlacements = "{\"placements\": [" + [] {
        std::string list;
        for (int i = 0; i < 17; ++i) list += (i ? ", \"p" : "\"p") + std::to_string(i) + "\"";
        return list;
    }() + "]}";
    // Covers broken JSON, a root that is no object, an unknown playback, wrong types, a list with
    // one bad entry, too many entries, and numbers that are too large, negative or fractional.
    const std::string bad[] = {
        "{",
        "null",
        R"({"playback": "rewind"})",
        R"({"fill": 0})",
        R"({"placements": "video"})",
        R"({"placements": ["video", 3]})",
        manyPlacements,
        R"({"readyMilliseconds": 1e300})",
        R"({"readyMilliseconds": -1})",
        R"({"videoMilliseconds": 600001})",
        R"({"videoMilliseconds": 0.5})",
    };
    const VideoAdsSimulation defaults;
    for (const std::string& text : bad) {
        // Fill, load time and playback are moved away from their defaults first. Finding the
        // defaults afterwards then proves that a failed load resets them rather than leaving the
        // old values.
        VideoAds::SetSimulation({.fill = false, .readyMilliseconds = 1, .playback = VideoPlayback::Manual});
        std::ofstream(path, std::ios::trunc) << text;
        const int before = ErrorLines();
        EXPECT_FALSE(VideoAds::LoadSimulationFile(path)) << text;
        // Exactly one error line per bad file: neither silence nor a line for each fault.
        EXPECT_EQ(ErrorLines(), before + 1) << text;
        const VideoAdsSimulation s = VideoAds::Simulation();
        EXPECT_TRUE(s.fill) << text;
        EXPECT_EQ(s.placements, defaults.placements) << text;
        EXPECT_EQ(s.readyMilliseconds, defaults.readyMilliseconds) << text;
        EXPECT_EQ(s.playback, VideoPlayback::Finish) << text;
    }
    // A missing file must behave like a damaged one: the load reports failure and fill returns to
    // its default of true.
    std::filesystem::remove(path);
    VideoAds::SetSimulation({.fill = false});
    EXPECT_FALSE(VideoAds::LoadSimulationFile(path));
    EXPECT_TRUE(VideoAds::Simulation().fill);
}

// Rounding up comes before the split into minutes: 59001 ms becomes 60 s and reads 1:00, not 0:60.
// Exact values stay as they are, so 75000 ms reads 1:15, and 0:00 appears only when nothing is
// left.
TEST(VideoAdsOverlayText, TimeLeftIsMinutesAndSecondsRoundedUp) {
    EXPECT_EQ(VideoAdsOverlay::TimeLeftText(0), "0:00");
    EXPECT_EQ(VideoAdsOverlay::TimeLeftText(1), "0:01");
    EXPECT_EQ(VideoAdsOverlay::TimeLeftText(59001), "1:00");
    EXPECT_EQ(VideoAdsOverlay::TimeLeftText(75000), "1:15");
}

}  // namespace
