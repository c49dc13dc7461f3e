/*
 * Checks the driving test goal from its start to a pass or a failure. A test is started by its
 * stored number, its objective panel is closed, and then the vehicle is put at the gates in order
 * or a contact is reported to the goal. Results are read from the texts and panels of the scene
 * and from the saved coins and unlocked test. Closing the objective comes first in the tests that
 * expect progress or a failure, because gates and touches are not judged before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Contact.h"
#include "game/ride/VehicleContactWatch.h"
#include "tests/game/ride/RideGoalScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::GamePlayScript;
using game::SpawnHandler;
using ridetest::GoalFixture;

// Adds helpers to the goal fixture for finding a gate, riding through checkpoints and building a
// contact by hand.
class DrivingTestGoalTest : public GoalFixture {
protected:
    // The level is used as the index directly, so test 1 is entry 1. The named child must exist in
    // the layout, because the result of the search is used at once.
    SceneObject& Gate(int level, const char* name) {
        return Spawner().drivingTest[static_cast<std::size_t>(level)]->transform.Find(name)->Object();
    }
    // Rides through the test's gates by putting the vehicle at each in turn.
    void RideThrough(int level, int gates) {
        // Checkpoints are named from 1, so the loop starts there. The 1.5 sideways offset shows
        // that a gate need not be hit in its centre, and the finish is left to the caller.
        for (int k = 1; k <= gates; ++k)
            PutVehicle(Gate(level, ("Checkpoint" + std::to_string(k)).c_str()).transform.Position() +
                       Vec3(1.5f, 0.6f, 0.0f));
    }
    // Makes a contact with one point. A moving obstacle is marked by a body being present; the
    // vehicle's own is used because it is at hand, and a fixed obstacle leaves the field empty.
    static engine::Contact Touch(std::string tag, Vec3 normal, bool moving = false) {
        engine::Contact c;
        c.tag = std::move(tag);
        c.pointCount = 1;
        c.points[0].normal = normal;
        if (moving) c.body = game::SpawnHandler::_rigidbody;
        return c;
    }
};

TEST_F(DrivingTestGoalTest, TheStoredTestStartsAtItsStartWithTheFirstCheckpointAndNoClock) {
    StartTest(2);
    ASSERT_EQ(Ride().goal.Get(), &Test());
    EXPECT_EQ(Test().Level(), 2);
    EXPECT_EQ(Test().Checkpoints(), 4) << "three checkpoints and the finish";
    EXPECT_EQ(world.objectiveText->text, "Advance TEST!Drive Carefully without Colliding anywhere.");
    // The total includes the finish, so three checkpoints give 4.
    EXPECT_EQ(world.progressText->text, "Checkpoint 1 / 4");
    EXPECT_EQ(Spawner().mapPath->Target.Get(), &Gate(2, "Checkpoint1"));
    EXPECT_TRUE(engine::ApproximatelyEqual(Taxi().transform.Position(), Vec3(0.0f, 0.6f, 0.0f)));
    EXPECT_TRUE(Timer().stop);
    EXPECT_EQ(Ride().NewcurrentMode, GamePlayScript::NewGameMode::FreeMode);
    EXPECT_NE(Taxi().GetComponent<game::VehicleContactWatch>(), nullptr);
    // Lets some time pass, so that anything switched on or off with a delay has happened before
    // the two checks.
    RunSeconds(2.5f);
    EXPECT_FALSE(Ride().PickPoints->ActiveSelf());
    EXPECT_TRUE(Ride().Signals->ActiveSelf());
}

TEST_F(DrivingTestGoalTest, TheBeginnerTestHasTheStreetsToItselfTheOthersHaveTraffic) {
    // Each round starts a test anew in the same scene, so traffic has to come back on after test 1
    // has switched it off.
    for (int level : {1, 2, 3}) {
        StartTest(level);
        EXPECT_EQ(Ride().TrafficData->ActiveSelf(), level != 1) << "test " << level;
    }
}

TEST_F(DrivingTestGoalTest, CheckpointsCountOnlyInOrderAndTheFinishPassesTheTest) {
    StartTest(1);
    ConfirmObjective();
    // The finish and the second gate first: neither counts yet.
    PutVehicle(Gate(1, "Finish").transform.Position() + Vec3(0.0f, 0.6f, 0.0f));
    PutVehicle(Gate(1, "Checkpoint2").transform.Position() + Vec3(0.0f, 0.6f, 0.0f));
    // Counts from 0, so 0 means that the first gate is still the one to reach.
    EXPECT_EQ(Test().NextCheckpoint(), 0);
    EXPECT_TRUE(Gate(1, "Checkpoint2").ActiveSelf());
    // Just outside the reach of the first gate.
    PutVehicle(Gate(1, "Checkpoint1").transform.Position() + Vec3(4.2f, 0.6f, 0.0f));
    // At 4.2 to the side the gate does not count, while the 1.5 used by RideThrough does.
    EXPECT_EQ(Test().NextCheckpoint(), 0);
    RideThrough(1, 2);
    EXPECT_EQ(Test().NextCheckpoint(), 2);
    EXPECT_FALSE(Gate(1, "Checkpoint1").ActiveSelf()) << "a passed gate goes";
    // Two gates are passed, so the next index is 2 and the text shows 2 + 1 = 3 of 3, which is the
    // finish.
    EXPECT_EQ(world.progressText->text, "Checkpoint 3 / 3");
    EXPECT_EQ(Spawner().mapPath->Target.Get(), &Gate(1, "Finish"));
    EXPECT_FALSE(Test().Passed());
    // The same spot that was ignored at the beginning counts now, because both checkpoints are
    // behind the vehicle.
    PutVehicle(Gate(1, "Finish").transform.Position() + Vec3(0.0f, 0.6f, 0.0f));
    EXPECT_TRUE(Test().Passed());
    EXPECT_TRUE(world.completeScreen->ActiveSelf());
    EXPECT_EQ(world.completeTitle->text, "Beginner test passed");
    EXPECT_EQ(world.completeCoins->text, "+100");
    // Passing test 1 stores 2, the number of the next test. The default of 1 would show that
    // nothing had been saved.
    EXPECT_EQ(Store().GetInt("UnlockedDrivingTest", 1), 2);
    EXPECT_EQ(Store().GetInt("Coins", 0), 100);
}

TEST_F(DrivingTestGoalTest, NothingIsJudgedBeforeTheObjectiveIsClosed) {
    StartTest(1);
    // The objective is still open here, so neither this gate nor the cone below may have an
    // effect.
    RideThrough(1, 1);
    EXPECT_EQ(Test().NextCheckpoint(), 0);
    Test().Collided(Touch("Cone", Vec3(1.0f, 0.0f, 0.0f)));
    RunSeconds(1.5f);
    EXPECT_FALSE(Ride().levelfailScreen->ActiveSelf());
}

// One contact and the failure text it must lead to. The normal tells ground from obstacle, and
// moving says whether the other side has a body.
struct TouchCase {
    const char* tag;
    Vec3 normal;
    bool moving;
    const char* reason;  // nullptr: no failure
};

class DrivingTestTouchTest : public DrivingTestGoalTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(DrivingTestTouchTest, AnyTouchButTheGroundEndsTheTestWithWhatWasHit) {
    const TouchCase& c = GetParam();
    StartTest(1);
    ConfirmObjective();
    // Reported directly to the goal, without physics, so tag, normal and body are exactly those of
    // the case.
    Test().Collided(Touch(c.tag, c.normal, c.moving));
    RunSeconds(1.5f);
    EXPECT_EQ(Ride().levelfailScreen->ActiveSelf(), c.reason != nullptr);
    // For ground touches the check above, that no fail panel is shown, is the whole test.
    if (!c.reason) return;
    EXPECT_EQ(world.failTitle->text, "Beginner test failed");
    EXPECT_EQ(world.failReason->text, c.reason);
    // A failed test must not write the key at all, not even with its default value.
    EXPECT_FALSE(Store().HasKey("UnlockedDrivingTest"));
}

// The tag names the obstacle where it can. An untagged one is traffic if it has a body and a wall
// if it has none. A normal pointing almost straight up means ground whatever the tag, so a cone
// touched with 0.99 upwards is no failure, while 0.5 upwards on a vehicle still is.
INSTANTIATE_TEST_SUITE_P(
    Touches, DrivingTestTouchTest,
    ::testing::Values(TouchCase{"Cone", Vec3(1, 0, 0), false, "You hit a cone"},
                      TouchCase{"Untagged", Vec3(0, 0, -1), false, "You hit a wall"},
                      TouchCase{"Vehicle", Vec3(0.6f, 0.5f, 0), true, "You hit the traffic"},
                      TouchCase{"Bcycle", Vec3(0, 0, 1), true, "You hit the traffic"},
                      TouchCase{"People", Vec3(0, 0, 1), true, "You hit a pedestrian"},
                      TouchCase{"Untagged", Vec3(1, 0, 0), true, "You hit the traffic"},
                      TouchCase{"Untagged", Vec3(0, 1, 0), false, nullptr},
                      TouchCase{"Cone", Vec3(0.1f, 0.99f, 0), false, nullptr}));

TEST_F(DrivingTestGoalTest, RidingIntoAConeEndsTheTestThroughTheVehiclesOwnTouches) {
    StartTest(1);
    ConfirmObjective();
    // The vehicle's box reaches from z = 49 to 51 and the cone's near face is at 52.8. That leaves
    // a gap of 1.8, covered in about 0.45 seconds at the speed used below.
    PutVehicle(Vec3(0.0f, 1.0f, 50.0f));
    Taxi().AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(1.0f, 1.0f, 2.0f)});
    SceneObject& cone = SceneObject::Create("Cone");
    cone.SetTag("Cone");
    cone.transform.SetPosition(Vec3(0.0f, 1.0f, 53.0f));
    cone.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(0.4f, 0.8f, 0.4f)});
    // A kinematic body would not be driven by its velocity. With gravity off the vehicle stays at
    // the cone's height and does not fall.
    SpawnHandler::_rigidbody->SetKinematic(false);
    SpawnHandler::_rigidbody->SetUseGravity(false);
    // Stops as soon as the fail panel shows and after 60 frames at the latest, so a missed contact
    // fails the checks below and does not hang. The velocity is set again each frame to keep the
    // vehicle moving.
    for (int i = 0; i < 60 && !Ride().levelfailScreen->ActiveSelf(); ++i) {
        SpawnHandler::_rigidbody->SetVelocity(Vec3(0.0f, 0.0f, 4.0f));
        Frames(1);
    }
    RunSeconds(1.5f);
    EXPECT_TRUE(Ride().levelfailScreen->ActiveSelf());
    EXPECT_EQ(world.failReason->text, "You hit a cone");
}

TEST_F(DrivingTestGoalTest, RunningARedLightEndsOnlyTheProTest) {
    for (int level : {1, 2, 3}) {
        StartTest(level);
        ConfirmObjective();
        Ride().SignaleCrossed();
        RunSeconds(1.5f);
        EXPECT_EQ(Ride().levelfailScreen->ActiveSelf(), level == 3) << "test " << level;
        if (level == 3) {
            EXPECT_EQ(world.failReason->text, "You ran a red light");
        }
        // Puts the clock back to normal speed, so a time scale left by one round cannot carry over
        // into the next.
        engine::Time::SetScale(1.0f);
    }
}

TEST_F(DrivingTestGoalTest, PassingTheLastTestKeepsTheUnlockAtThreeAndOffersNoNext) {
    // The value before the pass is 2, so the 3 read below must have been written by passing the
    // last test. It must not grow to 4, as there is no such test.
    Store().SetInt("UnlockedDrivingTest", 2);
    StartTest(3);
    ConfirmObjective();
    RideThrough(3, 4);
    PutVehicle(Gate(3, "Finish").transform.Position() + Vec3(0.0f, 0.6f, 0.0f));
    ASSERT_TRUE(Test().Passed());
    EXPECT_EQ(world.completeTitle->text, "Pro test passed");
    EXPECT_EQ(Store().GetInt("UnlockedDrivingTest", 1), 3);
    EXPECT_FALSE(world.nextButton->ActiveSelf());
    // An old test passed again leaves the newer one open.
    StartTest(1);
    ConfirmObjective();
    RideThrough(1, 2);
    PutVehicle(Gate(1, "Finish").transform.Position() + Vec3(0.0f, 0.6f, 0.0f));
    ASSERT_TRUE(Test().Passed());
    // Test 1 alone would unlock 2, but the stored 3 is higher and stays.
    EXPECT_EQ(Store().GetInt("UnlockedDrivingTest", 1), 3);
    EXPECT_TRUE(world.nextButton->ActiveSelf());
}

TEST_F(DrivingTestGoalTest, AStoredTestOutOfRangeIsClampedWithOneLine) {
    StartTest(7);
    ASSERT_TRUE(Test().Running());
    EXPECT_EQ(Test().Level(), 3);
    EXPECT_TRUE(engine::Log::Contains("stored driving test 7 is out of range; driving test 3 instead"));
}

TEST_F(DrivingTestGoalTest, ATestLayoutWithoutCheckpointsIsReportedAndNoTestRuns) {
    // Mode and stored number are set by hand here, because the layout has to be swapped after
    // loading and before the first frame, when the goal looks at it.
    game::GameConstants::currentMode = kTestMode;
    Store().SetInt("SelectedDrivingTest", 1);
    LoadWithLayouts();
    SceneObject& bare = SceneObject::Create("Bare");
    // A start but no checkpoint, which is the one thing the goal reports as missing.
    bare.CreateChild("Start");
    Spawner().drivingTest[1] = bare;
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("driving test 1 has no checkpoints"));
    EXPECT_FALSE(Ride().goal);
    // Fails only if the bare layout and the objective panel are both shown; either of them alone
    // is accepted.
    EXPECT_FALSE(bare.ActiveSelf() && Ride().objectiveScreen->ActiveSelf());
}

TEST_F(DrivingTestGoalTest, HomeFromThePassedPanelLoadsTheMenu) {
    StartTest(1);
    ConfirmObjective();
    RideThrough(1, 2);
    PutVehicle(Gate(1, "Finish").transform.Position() + Vec3(0.0f, 0.6f, 0.0f));
    ASSERT_TRUE(Test().Passed());
    Test().Home();
    // Gives the scene change a few frames to finish before the menu is looked up.
    Frames(3);
    EXPECT_TRUE(Rt().scenes.IsLoaded("_MainMenu"));
}

}  // namespace
