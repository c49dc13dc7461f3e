#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "game/ads/AdEventQueue.h"
#include "game/ads/AdMob_Nal.h"
#include "game/ads/AdToast.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardedAdsController.h"
#include "game/ride/GamePlayScript.h"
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
        RewardedAdsController::Instance = {};
        Data_Nal::instance = {};
        Data_Nal::AdType = 0;
    }
    void TearDown() override {
        MobileAds::WaitForPendingEvents();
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
