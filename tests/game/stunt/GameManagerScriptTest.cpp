/*
 * Follows a stunt level from its clock to its end: running out of time, paying and unlocking on
 * completion, the revive countdown, pausing and leaving for another scene. A test stores
 * preferences, calls Build, then acts on the controller and lets simulated time pass. Many checks
 * sit just before and just after a delay to pin down when a panel changes. Game state is partly
 * static and partly in the preferences, so tests that loop over cases renew the runtime for each
 * one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardKind.h"
#include "packages/scene_loader/SceneLoader.h"
#include "tests/game/stunt/StuntLevelFixture.h"

namespace {

using game::GameManagerScript;

class GameManagerScriptTest : public stunttest::StuntLevelFixture {
protected:
    // A new runtime on an empty data folder, for each case of a table.
    void Fresh() {
        // The framework has already run SetUp before the test body, so the first case also begins
        // by taking a runtime down. A case must call Build again afterwards, since this does not
        // build a level.
        TearDown();
        SetUp();
    }
};

// ClockText is static, so no level is built. Fractions are cut, not rounded: 65.7 is 1 minute and
// 5 seconds, and 9.9 still shows 09. Negative times show as zero.
TEST(GameManagerScriptClockTest, ShowsWholeMinutesAndTwoDigitSeconds) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{300.0f, "5 : 00"}, {65.7f, "1 : 05"}, {9.2f, "0 : 09"}, {9.9f, "0 : 09"},
                 {70.0f, "1 : 10"},  {0.4f, "0 : 00"},  {-0.3f, "0 : 00"}, {-2.5f, "0 : 00"}};
    for (const auto& c : cases) EXPECT_EQ(GameManagerScript::ClockText(c.seconds), c.text) << c.seconds;
}

TEST_F(GameManagerScriptTest, TheClockWaitsForTheIntroThenCountsDown) {
    Rt().Prefs().SetInt("CurrentLevel", 4);
    Build();
    EXPECT_EQ(level->currentLevel, 4);
    EXPECT_TRUE(Shown(level->StartPoint));
    // GameStart has not been set yet, so two seconds pass without touching the 300 on the clock.
    RunSeconds(2.0f);
    EXPECT_FLOAT_EQ(GameManagerScript::currentTime, 300.0f);
    GameManagerScript::GameStart = true;
    RunSeconds(65.0f);
    // 300 - 65 = 235 seconds, which is 3 minutes and 55 seconds. The tolerance covers the rounding
    // of many small frame steps.
    EXPECT_NEAR(GameManagerScript::currentTime, 235.0f, 0.05f);
    EXPECT_EQ(Text(level->TimeText), "3 : 55");
}

TEST_F(GameManagerScriptTest, RunningOutOfTimeFailsOnceInTheFrameAfterTheClockReachesZero) {
    Build();
    GameManagerScript::GameStart = true;
    // Less than one frame's length, so the very next frame takes the clock to zero.
    GameManagerScript::currentTime = 0.01f;
    Frames(1);
    EXPECT_FALSE(GameManagerScript::GameComplete) << "the frame that reaches zero only writes the clock";
    EXPECT_EQ(Text(level->TimeText), "0 : 00");
    Frames(1);
    EXPECT_TRUE(GameManagerScript::GameComplete);
    EXPECT_TRUE(Shown(level->faildimage));
    EXPECT_FALSE(Shown(level->Controls));
    // Brackets a three-second delay: at 2.9 seconds the panel is still hidden, at 3.1 it has
    // replaced the image.
    RunSeconds(2.9f);
    EXPECT_FALSE(Shown(level->FailedPanel));
    RunSeconds(0.2f);
    EXPECT_TRUE(Shown(level->FailedPanel));
    EXPECT_FALSE(Shown(level->faildimage));
    EXPECT_FALSE(game::VehicleManagerScript::SelectedCar->ActiveSelf());
}

TEST_F(GameManagerScriptTest, CompletionPaysTheCoinsAndTheRewardAndTheVideoPaysItAgain) {
    Rt().Prefs().SetInt("Coins", 100);
    Build();
    // Seven coins at 10 each make 70. With the reward of 2000 the level pays 2070, and the 100
    // stored beforehand bring the balance to 2170.
    for (int i = 0; i < 7; ++i) level->CoinsPick();
    EXPECT_EQ(Text(level->coinsPickText), "70");
    level->ShowGameComplete();
    EXPECT_EQ(Text(level->completeCoinsText), "70");
    EXPECT_EQ(Text(level->completeRewardText), "2000");
    EXPECT_EQ(Text(level->completeTotalCoinsText), "2070");
    EXPECT_EQ(Coins(), 2170);
    EXPECT_FALSE(Shown(level->Controls));
    // The image is up by 3.05 seconds and has given way to the panel by 4.55.
    RunSeconds(3.05f);
    EXPECT_TRUE(Shown(level->completeimage));
    EXPECT_FALSE(Shown(level->CompletePanel));
    RunSeconds(1.5f);
    EXPECT_TRUE(Shown(level->CompletePanel));
    EXPECT_FALSE(Shown(level->completeimage));

    // RewardedAdWatched takes no argument, so the kind of reward has to be set first.
    game::Data_Nal::AdType = game::ToAdType(game::RewardKind::StuntCashDouble);
    game::Data_Nal::RewardedAdWatched();
    // The video pays the 2070 again: 2170 + 2070 = 4240. The panel shows 2 * 2070 = 4140, leaving
    // out the 100 the player already had.
    EXPECT_EQ(Coins(), 4240);
    EXPECT_EQ(Text(level->completeTotalCoinsText), "4140") << "what the level paid in all";
    EXPECT_FALSE(level->doubleCoinsButton->interactable);
}

TEST_F(GameManagerScriptTest, FinishingTheHighestUnlockedLevelUnlocksTheNextUnlessItIsTheLast) {
    // In order: finishing level 3 of 3 unlocked opens 4; replaying level 2 opens nothing; the last
    // of 20 stays at 20; an absent key counts as 1, so level 1 opens 2, unless it is the only
    // level.
    const struct {
        int stored;  // "T_Levels", 0 for absent
        int level;
        int count;
        int after;
    } cases[] = {{3, 3, 20, 4}, {3, 2, 20, 3}, {20, 20, 20, 20}, {0, 1, 20, 2}, {0, 1, 1, 1}};
    for (const auto& c : cases) {
        Fresh();
        if (c.stored) Rt().Prefs().SetInt("T_Levels", c.stored);
        Rt().Prefs().SetInt("CurrentLevel", c.level);
        Build();
        level->totalLevelCount = c.count;
        level->ShowGameComplete();
        EXPECT_EQ(Rt().Prefs().GetInt("T_Levels", 1), c.after) << c.stored << " " << c.level << " " << c.count;
        // Reading with a default of 1 cannot tell an absent key from a stored 1. This checks that
        // the key is not written when nothing was stored and nothing was unlocked.
        EXPECT_EQ(Rt().Prefs().HasKey("T_Levels"), c.stored != 0 || c.after != 1);
    }
}

TEST_F(GameManagerScriptTest, TheReviveCountdownFailsSixSecondsLaterWithoutAVideo) {
    Build();
    GameManagerScript::GameStart = true;
    level->ActiveVideoPanel();
    EXPECT_TRUE(Shown(level->ResetVideoPanel));
    // The count starts at 5 at once and drops by one each second, so 0 appears after five seconds
    // and still has a second to run before the failure.
    EXPECT_EQ(Text(level->VideoCountText), "5");
    RunSeconds(1.0f);
    EXPECT_EQ(Text(level->VideoCountText), "4");
    RunSeconds(4.0f);
    EXPECT_EQ(Text(level->VideoCountText), "0");
    EXPECT_FALSE(GameManagerScript::GameComplete);
    RunSeconds(1.05f);
    EXPECT_FALSE(Shown(level->ResetVideoPanel));
    EXPECT_TRUE(GameManagerScript::GameComplete);
    EXPECT_TRUE(Shown(level->faildimage));
}

TEST_F(GameManagerScriptTest, AWatchedReviveVideoStopsTheFailureAndPutsTheVehicleBack) {
    Build();
    GameManagerScript::GameStart = true;
    engine::SceneObject& plane = engine::SceneObject::Create("FallPlane");
    // Hidden as a fall leaves it, so its return can be seen after the revive.
    plane.SetActive(false);
    level->FinishPlane = plane;
    engine::SceneObject& checkpoint = engine::SceneObject::Create("Checkpoint");
    checkpoint.transform.SetPosition({5.0f, 2.0f, 40.0f});
    game::VehicleManagerScript::lastpointPosition = checkpoint;
    game::VehicleManagerScript::_rigidbody->SetVelocity({0.0f, -12.0f, 3.0f});
    level->ActiveVideoPanel();
    // Two of the six seconds have passed, so the countdown is still running when the video ends.
    RunSeconds(2.0f);
    game::Data_Nal::AdType = game::ToAdType(game::RewardKind::StuntRevive);
    game::Data_Nal::RewardedAdWatched();
    EXPECT_TRUE(level->isRevive);
    EXPECT_FALSE(Shown(level->ResetVideoPanel));
    EXPECT_TRUE(plane.ActiveSelf());
    const engine::Vec3 at = game::VehicleManagerScript::SelectedCar->transform.Position();
    EXPECT_NEAR(at.x, 5.0f, 0.05f);
    EXPECT_NEAR(at.z, 40.0f, 0.05f);
    // Eight seconds after the panel opened, well past the moment an unstopped countdown would have
    // failed the level.
    RunSeconds(6.0f);
    EXPECT_FALSE(GameManagerScript::GameComplete);
    EXPECT_FALSE(Shown(level->faildimage));
}

TEST_F(GameManagerScriptTest, PausingFreezesTheCountdownAndResumingContinuesIt) {
    Build();
    level->ActiveVideoPanel();
    // After 2.5 seconds the count has gone from 5 to 3, with half a second of the current step
    // used.
    RunSeconds(2.5f);
    ASSERT_EQ(Text(level->VideoCountText), "3");
    level->pausebuttonclicked();
    EXPECT_TRUE(Shown(level->PauseDialouge));
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 0.0f);
    // Far longer than the whole countdown, but at a time scale of zero none of it counts.
    RunSeconds(20.0f);
    EXPECT_EQ(Text(level->VideoCountText), "3");
    EXPECT_FALSE(GameManagerScript::GameComplete);
    level->ResumeGame();
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 1.0f);
    // The 2.5 seconds from before the pause still count: 2.5 + 3.6 = 6.1, just past the six-second
    // limit.
    RunSeconds(3.6f);
    EXPECT_TRUE(GameManagerScript::GameComplete);
}

TEST_F(GameManagerScriptTest, NextStoresTheFollowingLevelOrGoesHomeAfterTheLast) {
    const struct {
        int level;
        int count;
        const char* scene;
        int stored;
        const char* log;
    } cases[] = {{3, 20, "StuntLevel", 4, "Level Continue..."}, {20, 20, "_MainMenu", 20, "Level Complete..."}};
    for (const auto& c : cases) {
        Fresh();
        engine::Log::Clear();
        Rt().Prefs().SetInt("CurrentLevel", c.level);
        Build();
        level->totalLevelCount = c.count;
        level->NextClicked();
        // The scene name is set as soon as the button is handled; the load itself is checked after
        // three more seconds.
        EXPECT_EQ(packages::scene_loader::SceneLoader::SceneName(), c.scene);
        // Level 3 of 20 stores 4 for the next start, while level 20 of 20 leaves 20 in place and
        // goes to the menu.
        EXPECT_EQ(Rt().Prefs().GetInt("CurrentLevel", 0), c.stored);
        EXPECT_TRUE(engine::Log::Contains(c.log));
        RunSeconds(3.0f);
        EXPECT_TRUE(Rt().scenes.IsLoaded(c.scene));
    }
}

TEST_F(GameManagerScriptTest, RestartAndHomeGiveBackNormalTimeAndLoadTheirScenes) {
    const struct {
        void (GameManagerScript::*leave)();
        const char* scene;
    } cases[] = {{&GameManagerScript::RestartClicked, "StuntLevel"}, {&GameManagerScript::HomeClicked, "_MainMenu"}};
    for (const auto& c : cases) {
        Fresh();
        Build();
        // Pausing first sets the time scale to zero, so the check for 1.0 shows that leaving
        // restores it.
        level->pausebuttonclicked();
        ((*level).*c.leave)();
        EXPECT_FLOAT_EQ(engine::Time::Scale(), 1.0f);
        RunSeconds(3.0f);
        EXPECT_TRUE(Rt().scenes.IsLoaded(c.scene)) << c.scene;
    }
}

TEST_F(GameManagerScriptTest, ThePickUpNoticeAndTheFadeShowForTheirTimes) {
    Build();
    level->PassengerPickFun();
    level->Fading();
    EXPECT_TRUE(Shown(level->passengerPickpanel));
    EXPECT_TRUE(Shown(level->FadePanel));
    // Both were started together: by 1.05 seconds the notice is gone and the fade remains, and by
    // 1.55 the fade is gone too.
    RunSeconds(1.05f);
    EXPECT_FALSE(Shown(level->passengerPickpanel));
    EXPECT_TRUE(Shown(level->FadePanel));
    RunSeconds(0.5f);
    EXPECT_FALSE(Shown(level->FadePanel));
}

TEST_F(GameManagerScriptTest, LikingRemembersTheRatingAndClosesThePrompt) {
    Build();
    // Opened by hand because the fixture starts this panel hidden, and closing it would otherwise
    // show nothing.
    level->RateusPanel->SetActive(true);
    level->LikeClicked();
    EXPECT_EQ(Rt().Prefs().GetInt("AlreadyRated", 0), 1);
    EXPECT_FALSE(Shown(level->RateusPanel));
}

}  // namespace
