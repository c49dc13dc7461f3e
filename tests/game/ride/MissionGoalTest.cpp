/*
 * Plays missions on a loaded test ride and checks what they do to the clock, the screens and the
 * stored progress. Most tests call StartMission with a level and then ConfirmObjective, since the
 * mission clock stands until the objective is confirmed. Customers are then moved through Pick,
 * Seat and Deliver, or through DeliverOne in one call. Results are read from the scene's labels
 * and panels and from the preference store. Two parameterised suites cover the unlock after a pass
 * and the clamping of a stored mission number, and the closing tests cover rides on which no goal
 * runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "game/ride/ClientRequirement.h"
#include "tests/game/ride/RideGoalScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::GamePlayScript;
using game::SpawnHandler;
using ridetest::GoalFixture;

class MissionGoalTest : public GoalFixture {
protected:
    // The mission number is the index itself, so Layout(2) is missions[2]. The entry is
    // dereferenced at once and has to exist.
    SceneObject& Layout(int level) { return *Spawner().missions[static_cast<std::size_t>(level)]; }
    // The name has to match a child of that level's layout, because the result of Find is
    // dereferenced without a check.
    SceneObject& Point(int level, const char* name) { return Layout(level).transform.Find(name)->Object(); }
};

TEST_F(MissionGoalTest, TheStoredMissionStartsWithItsClockLayoutFirstCustomerAndGuidance) {
    StartMission(2);
    ASSERT_EQ(Ride().goal.Get(), &Mission());
    EXPECT_TRUE(Mission().Running());
    EXPECT_EQ(Mission().Level(), 2);
    EXPECT_EQ(Mission().Customers(), 2);
    EXPECT_TRUE(Layout(2).ActiveSelf());
    EXPECT_FALSE(Layout(1).ActiveSelf());
    // The start position is the layout's first child, so the order of the children in a layout
    // matters.
    EXPECT_TRUE(engine::ApproximatelyEqual(Taxi().transform.Position(), Layout(2).transform.Child(0).Position()));
    EXPECT_EQ(world.objectiveText->text, "Today's Misson! Pick and Drop 2 Customers.");
    EXPECT_EQ(world.progressText->text, "Customer 1 / 2");
    // The label's parent is the panel around it; the text could be right while the panel is still
    // hidden.
    EXPECT_TRUE(world.progressText->Object().transform.Parent()->Object().ActiveSelf());
    // The first customer waits at the first point; the line leads to its route point.
    ASSERT_TRUE(Mission().WaitingCustomer());
    EXPECT_TRUE(engine::ApproximatelyEqual(Mission().WaitingCustomer()->transform.Position(),
                                           Point(2, "CustomerPoint1").transform.Position()));
    EXPECT_TRUE(Point(2, "CustomerPoint1").ActiveSelf());
    EXPECT_FALSE(Point(2, "CustomerPoint2").ActiveSelf());
    // Guidance aims at the first child of the customer point, not at the point where the customer
    // stands.
    EXPECT_EQ(Spawner().mapPath->Target.Get(), &Point(2, "CustomerPoint1").transform.Child(0).Object());
    EXPECT_TRUE(Spawner().mapPath->Enabled());
}

TEST_F(MissionGoalTest, TheClockWaitsForTheObjectiveAndTheCareerZonesStayOff) {
    StartMission(1);
    EXPECT_FLOAT_EQ(Timer().timeVal, 160.0f);
    // The objective is still unconfirmed here, so these three seconds must not count. 160 seconds
    // is 2 * 60 + 40, hence the "2 : 40" on the label.
    RunSeconds(3.0f);
    EXPECT_FLOAT_EQ(Timer().timeVal, 160.0f) << "the clock stands while the objective shows";
    EXPECT_EQ(world.timer->timeText->text, "2 : 40");
    EXPECT_FALSE(Ride().PickPoints->ActiveSelf()) << "a mission brings its own customers";
    // The ride reports career mode during a mission, which is why the career pick points need
    // their own check.
    EXPECT_EQ(Ride().NewcurrentMode, GamePlayScript::NewGameMode::CareerMode);
    ConfirmObjective();
    RunSeconds(2.0f);
    // Two seconds after the confirmation 160 has become about 158; the tolerance absorbs the frame
    // steps.
    EXPECT_NEAR(Timer().timeVal, 158.0f, 0.1f);
}

TEST_F(MissionGoalTest, EachCustomerRidesToItsOwnDropPointAndTheNextOneWaitsAfterTheHandOver) {
    StartMission(3);
    ConfirmObjective();
    // Kept before the pick, so that the customer waiting after the hand-over can be told from the
    // first one.
    engine::Ref<SceneObject> first = Mission().WaitingCustomer();
    Pick();
    EXPECT_TRUE(Mission().Carrying());
    EXPECT_EQ(Spawner().CustomerFinalPosition.Get(), &Point(3, "DropPoint1"));
    EXPECT_FALSE(Point(3, "CustomerPoint1").ActiveSelf());
    // Read right before Seat, so that the comparison covers the seating alone and not the time
    // that ran earlier.
    const float before = Timer().timeVal;
    Seat();
    EXPECT_FLOAT_EQ(Timer().timeVal, before) << "seating starts no delivery clock in a mission";
    // The drop point is stored on the spawner at the pick and becomes the ride's target by the
    // time the customer is seated.
    EXPECT_EQ(SpawnHandler::TargetTrans.Get(), &Point(3, "DropPoint1"));
    Deliver();
    // Mission 3 has two customers, so this first delivery must neither stop the clock nor open a
    // results screen.
    EXPECT_FALSE(Timer().stop) << "the mission clock runs on through a hand-over";
    EXPECT_FALSE(Ride().levelcompleteScreen->ActiveSelf()) << "no career results in a mission";
    EXPECT_FALSE(world.completeScreen->ActiveSelf());
    EXPECT_EQ(world.progressText->text, "Customer 2 / 2");
    ASSERT_TRUE(Mission().WaitingCustomer());
    EXPECT_NE(Mission().WaitingCustomer(), first);
    EXPECT_TRUE(engine::ApproximatelyEqual(Mission().WaitingCustomer()->transform.Position(),
                                           Point(3, "CustomerPoint2").transform.Position()));
    Pick();
    EXPECT_EQ(Spawner().CustomerFinalPosition.Get(), &Point(3, "DropPoint2"));
}

TEST_F(MissionGoalTest, AWaitingCustomerWhoIsGoneIsReplacedAtTheSamePoint) {
    StartMission(2);
    ConfirmObjective();
    engine::SceneObject::Destroy(*Mission().WaitingCustomer());
    // Two frames give the goal time to notice the loss and put a new customer at the point.
    Frames(2);
    ASSERT_TRUE(Mission().WaitingCustomer());
    EXPECT_TRUE(engine::ApproximatelyEqual(Mission().WaitingCustomer()->transform.Position(),
                                           Point(2, "CustomerPoint1").transform.Position()));
    // A lost customer does not count as delivered, so the progress stays at the first of two.
    EXPECT_EQ(world.progressText->text, "Customer 1 / 2");
}

TEST_F(MissionGoalTest, TheLastDropPassesTheMissionPaysAndOpensTheNextOne) {
    // Starting amounts other than zero show that the rewards are added to what is stored and do
    // not replace it.
    Store().SetInt("Coins", 40);
    Store().SetInt("Total_XP", 10);
    StartMission(2);
    ConfirmObjective();
    DeliverOne(12);
    EXPECT_FALSE(Mission().Passed());
    // The last ride is played step by step instead of through DeliverOne, so that the clock can be
    // checked between StopTimer and LevelComplete.
    Pick();
    Seat();
    Ride().StopTimer(false);
    EXPECT_TRUE(Timer().stop) << "the last drop stops the clock";
    // The fare has to be set before LevelComplete collects it. With the 12 from the first customer
    // the sum is 250 + 12 + 9 = 271, and the store goes from 40 to 311 coins.
    GamePlayScript::TotalFair = 9;
    Ride().LevelComplete();
    EXPECT_TRUE(Mission().Passed());
    EXPECT_FALSE(Mission().Running());
    EXPECT_TRUE(world.completeScreen->ActiveSelf());
    EXPECT_EQ(world.completeTitle->text, "Mission 2 complete");
    // Mission 2 pays 250 coins and 150 XP, with the fares it collected.
    EXPECT_EQ(world.completeCoins->text, "+271");
    EXPECT_EQ(world.completeXp->text, "+150");
    EXPECT_EQ(Store().GetInt("Coins", 0), 40 + 271);
    EXPECT_EQ(Store().GetInt("Total_XP", 0), 10 + 150);
    EXPECT_EQ(Store().GetInt("UnlockedMission", 1), 3);
    EXPECT_EQ(Store().GetInt("CustomerDrop", 0), 0) << "career counters are not touched";
    EXPECT_TRUE(world.nextButton->ActiveSelf());
    EXPECT_FALSE(Ride().gpButtons->ActiveSelf());
    // The vehicle is held once the mission is passed, so it cannot ride on behind the panel.
    EXPECT_TRUE(SpawnHandler::_rigidbody->IsKinematic());
    EXPECT_FALSE(world.progressText->Object().transform.Parent()->Object().ActiveSelf());
}

TEST_F(MissionGoalTest, APassedMissionStaysPassedWhateverFailsBehindItsPanel) {
    StartMission(1);
    ConfirmObjective();
    // Mission 1 has a single customer, so one delivery passes it.
    DeliverOne();
    ASSERT_TRUE(Mission().Passed());
    Ride().LevelFailed(game::RideFailure::Water);
    Ride().ShowGameOver();
    // Other tests see the failed screen within 1.5 seconds of a failure, so the same wait would
    // reveal it here if the pass did not block it.
    RunSeconds(1.5f);
    EXPECT_FALSE(Ride().levelfailScreen->ActiveSelf());
    EXPECT_TRUE(world.completeScreen->ActiveSelf());
    // A failed mission sets the time scale to 0; a scale of 1 shows that neither failure call got
    // that far.
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
}

TEST_F(MissionGoalTest, RunningOutOfTimeFailsWithItsReasonAndUnlocksNothing) {
    StartMission(2);
    ConfirmObjective();
    // One of the two customers is delivered, so the mission is still open when the clock runs out.
    DeliverOne();
    // Shortens the wait: half a second is left, and the two seconds below run past it.
    Timer().timeVal = 0.5f;
    RunSeconds(2.0f);
    EXPECT_TRUE(Ride().levelfailScreen->ActiveSelf());
    EXPECT_EQ(world.failTitle->text, "Mission 2 failed");
    EXPECT_EQ(world.failReason->text, "Time up");
    EXPECT_EQ(engine::Time::Scale(), 0.0f);
    EXPECT_FALSE(Mission().Running());
    // The key itself must be missing. Reading it with a default of 1 could not tell a stored 1
    // from nothing stored.
    EXPECT_FALSE(Store().HasKey("UnlockedMission"));
    EXPECT_FALSE(world.completeScreen->ActiveSelf());
    // Nothing judged any more: a late delivery passes nothing.
    DeliverOne();
    // That delivery would have been the second of two, so a goal that still judged would have
    // passed here.
    EXPECT_FALSE(Mission().Passed());
}

TEST_F(MissionGoalTest, TheFailedScreenNamesWhatEndedTheMission) {
    // Pairs a failure with the text the screen has to show for it; None stands for a failure
    // without a cause of its own and gets the general sentence.
    struct Case {
        game::RideFailure failure;
        const char* reason;
    };
    for (const Case& c : {Case{game::RideFailure::Water, "You rode into the water"},
                          Case{game::RideFailure::Hurdle, "You hit a barrier"},
                          Case{game::RideFailure::None, "The ride is over."}}) {
        StartMission(1);
        ConfirmObjective();
        Ride().LevelFailed(c.failure);
        RunSeconds(1.5f);
        EXPECT_TRUE(Ride().levelfailScreen->ActiveSelf());
        EXPECT_EQ(world.failReason->text, c.reason);
        // The failed screen leaves the time scale at 0. It is put back so that time runs again in
        // the next round, which starts a fresh mission.
        engine::Time::SetScale(1.0f);
    }
}

TEST_F(MissionGoalTest, TheStrictMissionsCustomersMindTheRulesAndAFineEndsIt) {
    StartMission(3);
    ConfirmObjective();
    auto* first = Mission().WaitingCustomer()->GetComponent<game::ClientRequirement>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->overspeed);
    EXPECT_FALSE(first->redlightPanelty);
    DeliverOne();
    // Fetched anew after the delivery, because the waiting customer is now another object with its
    // own rules: the first minds speeding, the second red lights.
    auto* second = Mission().WaitingCustomer()->GetComponent<game::ClientRequirement>();
    EXPECT_FALSE(second->overspeed);
    EXPECT_TRUE(second->redlightPanelty);
    Pick();
    Seat();
    // The fine has to come while the second customer is aboard, the one whose redlightPanelty is
    // set.
    Ride().SignaleCrossedwithPanelty();
    RunSeconds(1.5f);
    EXPECT_TRUE(Ride().levelfailScreen->ActiveSelf());
    EXPECT_EQ(world.failTitle->text, "Mission 3 failed");
    EXPECT_EQ(world.failReason->text, "You ran a red light");
}

TEST_F(MissionGoalTest, InOtherMissionsAFineOnlyCostsCoins) {
    Store().SetInt("Coins", 100);
    StartMission(2);
    ConfirmObjective();
    Pick();
    Seat();
    Ride().SpeedCheck();
    RunSeconds(1.5f);
    EXPECT_FALSE(Ride().levelfailScreen->ActiveSelf());
    EXPECT_TRUE(Mission().Running());
    // The speeding fine takes 20 coins, 100 - 20 = 80, and the mission runs on.
    EXPECT_EQ(Store().GetInt("Coins", 0), 80);
}

TEST_F(MissionGoalTest, ASpeedingFineEndsTheStrictMission) {
    StartMission(3);
    ConfirmObjective();
    Pick();
    Seat();
    // The first customer of mission 3 has overspeed set, so one speeding fine on this ride is
    // enough to fail it.
    Ride().SpeedCheck();
    RunSeconds(1.5f);
    EXPECT_EQ(world.failReason->text, "Your customer was fined for speeding");
}

TEST_F(MissionGoalTest, NextStoresTheNextMissionAndReloadsTheCity) {
    StartMission(4);
    ConfirmObjective();
    // Mission 4 has three customers, and the goal must be passed before Next is called.
    for (int k = 0; k < 3; ++k) DeliverOne();
    ASSERT_TRUE(Mission().Passed());
    Mission().Next();
    EXPECT_EQ(Store().GetInt("SelectedMission", 1), 5);
    EXPECT_TRUE(Ride().loading->ActiveSelf());
    // The loading panel shows at once, while the scene gets a few frames to be loaded.
    Frames(3);
    EXPECT_TRUE(Rt().scenes.IsLoaded("CityDay"));
}

TEST_F(MissionGoalTest, TheLastMissionHasNoNextAndKeepsTheUnlockAtFive) {
    Store().SetInt("UnlockedMission", 5);
    StartMission(5);
    ConfirmObjective();
    for (int k = 0; k < 4; ++k) DeliverOne();
    ASSERT_TRUE(Mission().Passed());
    EXPECT_FALSE(world.nextButton->ActiveSelf());
    EXPECT_EQ(Store().GetInt("UnlockedMission", 1), 5);
    // Called directly although the button is hidden: after the last mission it must neither store
    // a sixth mission nor start loading.
    Mission().Next();
    EXPECT_EQ(Store().GetInt("SelectedMission", 1), 5);
    EXPECT_FALSE(Ride().loading->ActiveSelf());
}

// The rule behind the rows: a pass stores level + 1, capped at 5, unless the stored number is
// already higher.
struct UnlockCase {
    int stored;  // 0: nothing stored
    int level;
    int expected;
};

class MissionUnlockTest : public GoalFixture, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(MissionUnlockTest, APassOpensTheNextLevelNeverLowersItAndStopsAtTheLast) {
    const UnlockCase& c = GetParam();
    // With 0 the key stays absent, so the row also covers a player without stored progress.
    if (c.stored > 0) Store().SetInt("UnlockedMission", c.stored);
    StartMission(c.level);
    ConfirmObjective();
    // missionCustomers counts from 0 while levels count from 1, hence the - 1; Layout, by
    // contrast, takes the level as it is.
    for (int k = 0; k < missionCustomers[static_cast<std::size_t>(c.level - 1)]; ++k) DeliverOne();
    ASSERT_TRUE(Mission().Passed());
    EXPECT_EQ(Store().GetInt("UnlockedMission", 1), c.expected);
}

// Level 2 with 4 stored keeps 4, since 3 would lower it; level 5 with 5 stored stays at 5 instead
// of 6; a stored 7 is kept although it lies above the last level.
INSTANTIATE_TEST_SUITE_P(Levels, MissionUnlockTest,
                         ::testing::Values(UnlockCase{0, 1, 2}, UnlockCase{2, 2, 3}, UnlockCase{4, 2, 4},
                                           UnlockCase{4, 4, 5}, UnlockCase{0, 5, 5}, UnlockCase{5, 5, 5},
                                           UnlockCase{7, 3, 7}));

struct StoredLevelCase {
    int stored;
    int played;
    const char* line;  // nullptr: no line
};

class StoredMissionTest : public GoalFixture, public ::testing::WithParamInterface<StoredLevelCase> {};

TEST_P(StoredMissionTest, AStoredMissionOutOfRangeIsClampedWithOneLine) {
    const StoredLevelCase& c = GetParam();
    StartMission(c.stored);
    ASSERT_TRUE(Mission().Running());
    EXPECT_EQ(Mission().Level(), c.played);
    if (c.line) {
        EXPECT_TRUE(engine::Log::Contains(c.line));
    } else {
        // Looks for the part shared by the clamping messages, so a message with whatever numbers
        // would fail the valid row.
        EXPECT_FALSE(engine::Log::Contains("is out of range"));
    }
    EXPECT_EQ(Store().GetInt("SelectedMission", 1), c.stored) << "the stored choice is left as it was";
}

// Too high goes to 5, zero and negative go to 1. The text for -3 is just a fragment, which is
// enough for Contains.
INSTANTIATE_TEST_SUITE_P(Stored, StoredMissionTest,
                         ::testing::Values(StoredLevelCase{9, 5, "stored mission 9 is out of range; mission 5 instead"},
                                           StoredLevelCase{0, 1, "stored mission 0 is out of range; mission 1 instead"},
                                           StoredLevelCase{-3, 1, "stored mission -3 is out of range"},
                                           StoredLevelCase{4, 4, nullptr}));

TEST_F(MissionGoalTest, WithoutAStoredSelectionTheFirstMissionRuns) {
    // Set up by hand rather than through StartMission, because no selected mission may be stored
    // here.
    game::GameConstants::currentMode = kMissionMode;
    LoadWithLayouts();
    Frames(1);
    EXPECT_EQ(Mission().Level(), 1);
}

TEST_F(MissionGoalTest, AMissionWithoutALayoutIsReportedAndTheStoredModeRides) {
    // The stored "Mode" is what the ride falls back to: 1 gives a career ride, 0 a free ride.
    // LoadRide is used instead of LoadWithLayouts, so mission 2 finds no layout.
    for (int mode : {1, 0}) {
        Store().SetInt("Mode", mode);
        game::GameConstants::currentMode = kMissionMode;
        Store().SetInt("SelectedMission", 2);
        LoadRide();
        Frames(1);
        EXPECT_TRUE(engine::Log::Contains("no layout for mission 2"));
        EXPECT_FALSE(Ride().goal);
        EXPECT_EQ(Ride().NewcurrentMode,
                  mode == 1 ? GamePlayScript::NewGameMode::CareerMode : GamePlayScript::NewGameMode::FreeMode);
        RunSeconds(2.5f);
        // Pick points belong to the career ride, so they show for mode 1 and stay off for mode 0.
        EXPECT_EQ(Ride().PickPoints->ActiveSelf(), mode == 1) << "the stored ride instead";
    }
}

TEST_F(MissionGoalTest, CareerAndFreeRidesRunNoGoal) {
    for (int mode : {1, 3}) {
        game::GameConstants::currentMode = mode;
        Store().SetInt("Mode", 1);
        LoadWithLayouts();
        Frames(1);
        EXPECT_FALSE(Ride().goal);
        EXPECT_FALSE(Mission().Running());
        // Starts at 1 because missions are numbered from 1 and index 0 is no mission's layout.
        for (std::size_t i = 1; i < Spawner().missions.size(); ++i) EXPECT_FALSE(Spawner().missions[i]->ActiveSelf());
        GamePlayScript::TotalFair = 10;
        GamePlayScript::TotalDistanceFromFinalPoint = 150;
        Ride().LevelComplete();
        EXPECT_TRUE(Ride().levelcompleteScreen->ActiveSelf()) << "career's own results screen";
    }
}

}  // namespace
