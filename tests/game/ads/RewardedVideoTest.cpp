#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/ads/AdEventQueue.h"
#include "game/ads/AdMob_Nal.h"
#include "game/ads/AdToast.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardedAdsController.h"
#include "game/ride/GamePlayScript.h"
#include "packages/ads_sdk/AdOverlay.h"
#include "packages/ads_sdk/MobileAds.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using game::AdEventQueue;
using game::AdMob_Nal;
using game::AdToast;
using game::Data_Nal;
using game::GamePlayScript;
using game::RewardedAdsController;
using packages::ads_sdk::AdNetworkSimulation;
using packages::ads_sdk::MobileAds;

// The persistent ad services on a fresh data folder, with the simulated network's settings
// written there first, and a ride controller whose repair and fuel panels are up.
class RewardedVideoTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        MobileAds::WaitForPendingEvents();
        AdEventQueue::Clear();
        AdToast::Clear();
        MobileAds::SetSimulation(AdNetworkSimulation{});
        AdMob_Nal::instance = {};
        AdMob_Nal::rewardedAd.reset();
        AdMob_Nal::appId = "ca-app-pub-3940256099942544~3347511713";
        // Set here, not left to its first value: the identifier holder's tests clear it.
        AdMob_Nal::rewardedAdID = "ca-app-pub-3940256099942544/5224354917";
        RewardedAdsController::Instance = {};
        Data_Nal::instance = {};
        Data_Nal::AdType = 0;
    }
    void TearDown() override {
        // A test that stopped the SDK's clock leaves nothing due for the next one.
        MobileAds::AdvanceClock(600000);
        MobileAds::WaitForPendingEvents();
        MobileAds::SetStoppedClock(false);
        AdEventQueue::Clear();
        AdMob_Nal::rewardedAd.reset();
        AdMob_Nal::instance = {};
        MobileAds::SetSimulation(AdNetworkSimulation{});
        RuntimeFixture::TearDown();
    }

    // Starts the services with `settings` as the data folder's ads file and lets the first video load.
    void StartServices(const std::string& settings) {
        std::ofstream(dataFolder / "ads_sdk.json") << settings;
        SceneObject& ads = SceneObject::Create("Ads");
        ads.AddComponent<AdMob_Nal>();
        ads.AddComponent<Data_Nal>();
        controller = &ads.AddComponent<RewardedAdsController>();
        Frames(1);
        Answer();
    }
    GamePlayScript& Ride() {
        SceneObject& ride = SceneObject::Create("Ride");
        auto& script = ride.AddComponent<GamePlayScript>();
        demagePanel = &SceneObject::Create("DemagePanel");
        fuelPanel = &SceneObject::Create("FuelPanel");
        script.DemagePanel = demagePanel;
        script.FuelPanel = fuelPanel;
        Frames(1);  // the controller restores the stored condition as it starts
        script.CarDamageValue = 0.6f;
        return script;
    }
    // Lets the SDK answer, then one frame so its events reach the game.
    void Answer() {
        MobileAds::WaitForPendingEvents();
        Frames(1);
    }
    int Coins() { return engine::Prefs().GetInt("Coins", 0); }

    RewardedAdsController* controller = nullptr;
    SceneObject* demagePanel = nullptr;
    SceneObject* fuelPanel = nullptr;
};

constexpr const char* kFinish = R"({"loadMilliseconds": 1, "videoMilliseconds": 5, "playback": "finish"})";

TEST_F(RewardedVideoTest, StartUpLoadsTheFirstVideoFromTheDataFolderSettings) {
    StartServices(kFinish);
    ASSERT_TRUE(AdMob_Nal::rewardedAd);
    EXPECT_TRUE(AdMob_Nal::rewardedAd->IsLoaded());
    EXPECT_EQ(MobileAds::Simulation().videoMilliseconds, 5);
    EXPECT_EQ(RewardedAdsController::Instance.Get(), controller);
}

TEST_F(RewardedVideoTest, AFinishedVideoPaysTheKindThatWasSet) {
    StartServices(kFinish);
    GamePlayScript& ride = Ride();
    GamePlayScript::TotalFair = 9;
    const int coins = Coins();

    Data_Nal::AdType = 3;
    controller->ShowRewardedAd();
    Answer();
    EXPECT_FLOAT_EQ(ride.CarDamageValue, 0.0f);
    EXPECT_FALSE(demagePanel->ActiveSelf());
    EXPECT_TRUE(fuelPanel->ActiveSelf());
    EXPECT_EQ(AdToast::Last(), "Reward hase added");
    Answer();  // the closed event has loaded the next video

    Data_Nal::AdType = 4;
    controller->ShowRewardedAd();
    Answer();
    EXPECT_FALSE(fuelPanel->ActiveSelf());
    Answer();

    Data_Nal::AdType = 5;
    controller->ShowRewardedAd();
    Answer();
    EXPECT_EQ(Coins(), coins + 27);
    EXPECT_EQ(AdToast::Count(), 3);
}

// With the simulated network's own delays on a stopped SDK clock: what the player sees while
// the first video loads, while it plays, and once it has played to the end.
TEST_F(RewardedVideoTest, TheRepairComesOnlyOnceTheVideoHasPlayedToTheEnd) {
    MobileAds::SetStoppedClock(true);
    StartServices(R"({"loadMilliseconds": 800, "videoMilliseconds": 5000, "playback": "finish"})");
    GamePlayScript& ride = Ride();
    ASSERT_TRUE(packages::ads_sdk::AdOverlay::instance);
    engine::Transform& screen = *packages::ads_sdk::AdOverlay::instance->ObjectTransform().Find("AdScreen");
    const engine::Text& countdown = *screen.Find("Countdown")->Object().GetComponent<engine::Text>();

    // Still loading: no video yet, and the player is told so.
    Data_Nal::AdType = 3;
    controller->ShowRewardedAd();
    Answer();
    EXPECT_EQ(AdToast::Last(), "Video ad not available at this time");
    EXPECT_FALSE(screen.Object().ActiveSelf());

    struct Moment {
        int advanceMs;
        bool ask;               // the player taps the video button first
        const char* countdown;  // on the advert; nullptr: the game shows again
        bool repaired;
    };
    for (const Moment m : {Moment{800, true, "Reward in 5 s", false}, Moment{3000, false, "Reward in 2 s", false},
                           Moment{1999, false, "Reward in 1 s", false}, Moment{1, false, nullptr, true}}) {
        MobileAds::AdvanceClock(m.advanceMs);
        Answer();
        if (m.ask) {
            ASSERT_TRUE(AdMob_Nal::rewardedAd && AdMob_Nal::rewardedAd->IsLoaded());
            controller->ShowRewardedAd();
            Answer();
        }
        SCOPED_TRACE(m.countdown ? m.countdown : "after the video");
        EXPECT_EQ(screen.Object().ActiveSelf(), m.countdown != nullptr);
        if (m.countdown) {
            EXPECT_EQ(countdown.text, m.countdown);
        }
        EXPECT_FLOAT_EQ(ride.CarDamageValue, m.repaired ? 0.0f : 0.6f);
        EXPECT_EQ(demagePanel->ActiveSelf(), !m.repaired);
        EXPECT_EQ(AdToast::Last(), m.repaired ? "Reward hase added" : "Video ad not available at this time");
    }
}

TEST_F(RewardedVideoTest, SkippedOrFailedVideosPayNothing) {
    for (const char* settings : {R"({"loadMilliseconds": 1, "playback": "skip"})",
                                 R"({"loadMilliseconds": 1, "showFails": true})"}) {
        StartServices(settings);
        GamePlayScript& ride = Ride();
        Data_Nal::AdType = 3;
        controller->ShowRewardedAd();
        Answer();
        Answer();
        EXPECT_FLOAT_EQ(ride.CarDamageValue, 0.6f) << settings;
        EXPECT_TRUE(demagePanel->ActiveSelf()) << settings;
        EXPECT_EQ(AdToast::Count(), 0) << settings;
        SceneObject::DestroyImmediate(ride.Object());
        SceneObject::DestroyImmediate(controller->Object());
        AdMob_Nal::instance = {};
        RewardedAdsController::Instance = {};
    }
}

TEST_F(RewardedVideoTest, NoFillTellsThePlayerAndGrantsNothing) {
    StartServices(R"({"loadMilliseconds": 1, "fill": false})");
    GamePlayScript& ride = Ride();
    Data_Nal::AdType = 3;
    controller->ShowRewardedAd();
    Answer();
    EXPECT_EQ(AdToast::Last(), "Video ad not available at this time");
    EXPECT_FLOAT_EQ(ride.CarDamageValue, 0.6f);
    // Asked for too early, the facade starts a new load and says so.
    AdMob_Nal::ShowRewardedAdmob();
    EXPECT_TRUE(engine::Log::Contains("Rewarded ad is not ready yet"));
}

TEST_F(RewardedVideoTest, MalformedSettingsFileLogsOneLineAndKeepsTheDefaults) {
    StartServices("{ fill: nope");
    int lines = 0;
    for (const engine::LogLine& line : engine::Log::Snapshot())
        if (line.level == engine::LogLevel::Error && line.text.find("ads_sdk.json") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(MobileAds::Simulation().playback, AdNetworkSimulation{}.playback);
    EXPECT_TRUE(AdMob_Nal::rewardedAd->IsLoaded());
}

TEST_F(RewardedVideoTest, EventsReachTheGameOnTheMainThreadAtTheFrameStart) {
    StartServices(kFinish);
    Ride();
    Data_Nal::AdType = 3;
    controller->ShowRewardedAd();
    MobileAds::WaitForPendingEvents();
    // The next video's load, asked for as the closed event is handled, must not answer inside
    // the frame: on a slow (sanitized) run it would, and its event would still be pending.
    MobileAds::SetStoppedClock(true);
    // The SDK has finished on its own thread; nothing has reached the game yet.
    EXPECT_GE(AdEventQueue::Pending(), 2u);
    EXPECT_EQ(AdToast::Count(), 0);
    Frames(1);
    EXPECT_EQ(AdEventQueue::Pending(), 0u);
    EXPECT_EQ(AdToast::Count(), 1);
}

TEST_F(RewardedVideoTest, UnknownKindsPayNothingAndAGoneTargetIsReported) {
    StartServices(kFinish);
    const int coins = Coins();
    for (int kind : {0, 11, -1}) {
        Data_Nal::AdType = kind;
        Data_Nal::RewardedAdWatched();
    }
    EXPECT_EQ(Coins(), coins);
    GamePlayScript::_instance = {};
    Data_Nal::AdType = 5;
    Data_Nal::RewardedAdWatched();
    EXPECT_TRUE(engine::Log::Contains("no GamePlayScript"));
}

}  // namespace
