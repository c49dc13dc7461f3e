/*
 * Drives traffic vehicles along roads and checks speed, lane, stops, distances and the end of a
 * path. TrafficVehicleTest holds a road of linked nodes for vehicles under AI, which head for
 * targetNode and go on through nextNode. DrivenTest starts without a road and steers by Move(),
 * with the status set to Player. KnockOffTest sends bodies into a bicycle and counts the calls of
 * its hook. The tests set up a scene, step frames, then read position, speed and status.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Clock.h"
#include "engine/math/MathUtil.h"
#include "packages/spline_mover/SplineMove.h"
#include "packages/traffic/TrafficJunction.h"
#include "tests/packages/traffic/TrafficFixture.h"

namespace traffictest {
namespace {

// A straight road north along +Z: nodes every 20 m from z = 0 to z = 200.
class TrafficVehicleTest : public TrafficFixture {
protected:
    void SetUp() override {
        TrafficFixture::SetUp();
        road = Road(11);
    }
    std::vector<SceneObject*> road;
};

TEST_F(TrafficVehicleTest, FollowsItsChainOfNodesAtItsOwnSpeed) {
    TrafficVehicle& car = Vehicle(Vec3(0, 0, -5), road[0]);
    car.desiredSpeed = 8.0f;
    RunSeconds(8.0f);
    EXPECT_NEAR(car.Speed(), 8.0f, 1e-3f);
    EXPECT_NEAR(At(car).x, 0.0f, 0.01f);
    EXPECT_GT(At(car).z, 40.0f);
    // Dividing by the 20 m spacing and cutting off the fraction gives the node last passed. At z =
    // 50 that is 2, so the target is road[3] at z = 60.
    EXPECT_EQ(car.targetNode.Get(), road[static_cast<std::size_t>(At(car).z / 20.0f) + 1]);
}

TEST_F(TrafficVehicleTest, DrivesItsLaneOffsetRightOfTheNodesWithinHalfTheirWidth) {
    TrafficVehicle& car = Vehicle(Vec3(0, 0, -5), road[0]);
    car.laneOffset = 1.5f;
    RunSeconds(6.0f);
    // Heading along +Z, right is +X, so the offset shows up directly in x.
    EXPECT_NEAR(At(car).x, 1.5f, 0.05f);
    car.laneOffset = 9.0f;  // wider than the 5 m lane: half of it
    RunSeconds(6.0f);
    EXPECT_NEAR(At(car).x, 2.5f, 0.05f);
}

TEST_F(TrafficVehicleTest, TurnsSmoothlyOntoARoadThatBends) {
    // From the last node the road turns east.
    std::vector<SceneObject*> east = Road(8, Vec3(20, 0, 200), Vec3(1, 0, 0), 20.0f, "East");
    // Road flagged road.back() as a last node, yet the link to east[0] must carry the car on.
    NodeOf(road.back()).nextNode = east[0];
    TrafficVehicle& car = Vehicle(Vec3(0, 0, 170), road[9]);
    car.desiredSpeed = 8.0f;
    float largestStep = 0.0f;
    engine::Quat last = car.ObjectTransform().Rotation();
    for (int i = 0; i < 60 * 14; ++i) {
        Frames(1);
        const engine::Quat now = car.ObjectTransform().Rotation();
        // Keeps the largest turn within one frame, so a car that snapped round to the new heading
        // would show up as a step near 90 degrees.
        largestStep = std::max(largestStep, engine::Angle(last, now));
        last = now;
    }
    EXPECT_GT(At(car).x, 40.0f);
    EXPECT_NEAR(At(car).z, 200.0f, 2.0f);
    // At 8 m/s on a 6 m radius the turn is at most 76 degrees per second: under 3 per physics step.
    EXPECT_LT(largestStep, 3.0f);
}

struct SignalCase {
    std::string name;
    TrafficMode mode;
    float startZ;    // where the car starts, moving at 10 m/s toward a stop line at z = 100
    bool stops;
    float stopDistance = -1.0f;  // metres; below 0 keeps the vehicle's own
};

class SignalTest : public TrafficVehicleTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTest, StopsBeforeAClosedNodeAndGoesOnAtGo) {
    const SignalCase& c = GetParam();
    NodeOf(road[5]).trafficMode = c.mode;
    TrafficVehicle& car = Vehicle(Vec3(0, 0, c.startZ), road[5]);
    // Only a case that names its own distance replaces the default; the limits below read
    // car.stopDistance back, so they fit both.
    if (c.stopDistance >= 0.0f) car.stopDistance = c.stopDistance;
    car.SetSpeed(10.0f);
    RunSeconds(15.0f);
    if (c.stops) {
        EXPECT_EQ(car.Speed(), 0.0f);
        // With a stop distance of 1 m the car must stand between z = 98 and 99.05, short of the
        // node but not far from it.
        EXPECT_LE(At(car).z, 100.0f - car.stopDistance + 0.05f);
        EXPECT_GT(At(car).z, 100.0f - car.stopDistance - 1.0f);
        NodeOf(road[5]).trafficMode = TrafficMode::Go;
        RunSeconds(5.0f);
    }
    EXPECT_GT(At(car).z, 110.0f);
}

// At 10 m/s a car brakes to a stop within 8.3 m, or 5.6 m at its hardest: 4 m short of the stop line it goes on.
// A stop distance below the 2.5 m arrive distance stands the car where the node already counts as reached.
INSTANTIATE_TEST_SUITE_P(Cases, SignalTest,
                         ::testing::Values(SignalCase{"StopFarAway", TrafficMode::Stop, 40.0f, true},
                                           SignalCase{"WaitFarAway", TrafficMode::Wait, 40.0f, true},
                                           SignalCase{"WaitTooCloseGoesOn", TrafficMode::Wait, 93.0f, false},
                                           SignalCase{"Go", TrafficMode::Go, 40.0f, false},
                                           SignalCase{"StopWithinTheArriveDistance", TrafficMode::Stop, 40.0f, true, 1.0f},
                                           SignalCase{"WaitWithinTheArriveDistance", TrafficMode::Wait, 40.0f, true, 1.0f}),
                         [](const auto& tc) { return tc.param.name; });

TEST_F(TrafficVehicleTest, ACarThatWentOnAtWaitDoesNotStopWhenItTurnsToStop) {
    NodeOf(road[5]).trafficMode = TrafficMode::Wait;
    TrafficVehicle& car = Vehicle(Vec3(0, 0, 94), road[5]);
    car.SetSpeed(10.0f);
    // Three frames at 10 m/s are about 0.5 m, enough for the car to meet Wait and commit to going
    // on; that choice must outlast the change to Stop.
    Frames(3);
    NodeOf(road[5]).trafficMode = TrafficMode::Stop;
    RunSeconds(2.0f);
    EXPECT_GT(At(car).z, 105.0f);
}

TEST_F(TrafficVehicleTest, StopsAtAJunctionsStopLineAndCrossesOnItsTurn) {
    SceneObject& centre = SceneObject::Create("Junction");
    centre.transform.SetPosition(Vec3(0, 0, 110));
    auto& junction = centre.AddComponent<packages::traffic::TrafficJunction>();
    // The stop line at z = 100 leads into the junction; the road goes on from z = 120.
    NodeOf(road[5]).nextNode = &centre;
    // The junction stands between road[5] and road[6] in the chain: the node leads to it, and its
    // only exit leads on.
    junction.exits = {road[6]};
    SceneObject& other = *Road(1, Vec3(10, 0, 110), Vec3(-1, 0, 0), 1.0f, "Cross")[0];
    // The order sets the turns: the cross road goes first and road[5] second, so the car meets
    // Stop when it arrives.
    junction.approaches = {packages::traffic::TrafficJunction::Approach{{&other}},
                           packages::traffic::TrafficJunction::Approach{{road[5]}}};
    TrafficVehicle& car = Vehicle(Vec3(0, 0, 60), road[3]);
    RunSeconds(9.0f);  // the cross road has Go until 8 s, then Wait
    EXPECT_EQ(NodeOf(road[5]).nodeState, "NextPoint");
    EXPECT_EQ(car.Speed(), 0.0f);
    EXPECT_LT(At(car).z, 100.0f);
    RunSeconds(8.0f);  // its own turn began at 11 s
    EXPECT_GT(At(car).z, 120.0f);
    EXPECT_NEAR(At(car).x, 0.0f, 0.5f);
}

TEST_F(TrafficVehicleTest, KeepsItsDistanceToTheVehicleAhead) {
    TrafficVehicle& leader = Vehicle(Vec3(0, 0, 60), road[4], Vec3(0, 0, 1), false, "Leader");
    leader.desiredSpeed = 4.0f;
    TrafficVehicle& follower = Vehicle(Vec3(0, 0, 30), road[2], Vec3(0, 0, 1), false, "Follower");
    follower.SetSpeed(10.0f);
    float closest = 1e9f;
    for (int i = 0; i < 60 * 20; ++i) {
        Frames(1);
        // The gap is tracked on each frame, as the follower comes up at 10 m/s against the
        // leader's 4 and could get too close for a moment, then fall back.
        closest = std::min(closest, At(leader).z - At(follower).z);
    }
    EXPECT_GE(closest, follower.followDistance - 0.1f);
    EXPECT_LT(At(leader).z - At(follower).z, follower.followDistance + 2.0f);  // it closed up
    EXPECT_NEAR(follower.Speed(), 4.0f, 0.3f);

    // The leader brakes to a stop: the follower stops behind it.
    leader.desiredSpeed = 0.0f;
    RunSeconds(5.0f);
    EXPECT_EQ(follower.Speed(), 0.0f);
    EXPECT_GE(At(leader).z - At(follower).z, follower.followDistance - 0.1f);
}

TEST_F(TrafficVehicleTest, PassesAVehicleInTheNextLane) {
    // Stands 3.5 m to the side and 30 m ahead of the car; passing z = 70 shows that the car did
    // not stop behind it.
    TrafficVehicle& parked = Vehicle(Vec3(3.5f, 0, 60), nullptr, Vec3(0, 0, 1), false, "Parked");
    parked.status = VehicleStatus::EmptyOff;
    TrafficVehicle& car = Vehicle(Vec3(0, 0, 30), road[2]);
    RunSeconds(6.0f);
    EXPECT_GT(At(car).z, 70.0f);
}

struct ObstacleCase {
    std::string tag;
    float x;  // sideways from the lane's line
    bool brakes;
};

class ObstacleTest : public TrafficVehicleTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(ObstacleTest, BrakesForThePlayerAndPedestriansInItsLane) {
    SceneObject& thing = SceneObject::Create("Thing");
    thing.SetTag(GetParam().tag);
    thing.transform.SetPosition(Vec3(GetParam().x, 0, 80));
    TrafficVehicle& car = Vehicle(Vec3(0, 0, 30), road[2]);
    car.SetSpeed(10.0f);
    RunSeconds(10.0f);
    if (GetParam().brakes) {
        EXPECT_EQ(car.Speed(), 0.0f);
        EXPECT_LE(At(car).z, 80.0f - car.obstacleDistance + 0.05f);
        EXPECT_GT(At(car).z, 80.0f - car.obstacleDistance - 1.0f);
        // Once the way is clear it drives on.
        thing.SetActive(false);
        // An inactive object no longer counts as an obstacle, though it still has its place at z =
        // 80 in the car's path.
        RunSeconds(3.0f);
        EXPECT_GT(At(car).z, 80.0f);
    } else {
        EXPECT_GT(At(car).z, 100.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ObstacleTest,
                         ::testing::Values(ObstacleCase{"Player", 0.0f, true}, ObstacleCase{"People", 1.0f, true},
                                           ObstacleCase{"People", 4.0f, false},
                                           ObstacleCase{"Untagged", 0.0f, false}),
                         [](const auto& tc) {
                             // People appears twice, and the names of the cases in a suite must be
                             // unique, so the outcome is added: PeopleBrakes and PeopleDrivesOn.
                             return tc.param.tag + (tc.param.brakes ? "Brakes" : "DrivesOn");
                         });

TEST_F(TrafficVehicleTest, AtTheEndOfItsPathItSwitchesOffOrStartsOver) {
    TrafficVehicle& leaving = Vehicle(Vec3(0, 0, 170), road[9], Vec3(0, 0, 1), false, "Leaving");
    RunSeconds(6.0f);
    EXPECT_FALSE(leaving.Object().ActiveSelf());
    // Switching off must also take the vehicle out of the list of live ones, with no entry for it
    // left behind.
    EXPECT_EQ(std::count(TrafficVehicle::Live().begin(), TrafficVehicle::Live().end(), &leaving), 0);

    TrafficVehicle& looping = Vehicle(Vec3(0, 0, 170), road[9], Vec3(0, 0, 1), false, "Looping");
    looping.loopPath = true;
    RunSeconds(6.0f);
    EXPECT_TRUE(looping.Object().ActiveSelf());
    EXPECT_EQ(looping.targetNode.Get(), road[0]);
}

TEST_F(TrafficVehicleTest, MovesThroughItsKinematicBody) {
    TrafficVehicle& car = Vehicle(Vec3(0, 0, 0), road[1], Vec3(0, 0, 1), true);
    car.SetSpeed(10.0f);
    RunSeconds(2.0f);
    EXPECT_NEAR(At(car).z, 20.0f, 1.0f);
    // Body and transform must agree to a millimetre, or contacts would happen away from where the
    // car is placed.
    EXPECT_NEAR(car.GetComponent<engine::Rigidbody>()->Position().z, At(car).z, 1e-3f);
}

TEST_F(TrafficVehicleTest, APausedOrDisabledHoldMoverHoldsTheAI) {
    TrafficVehicle& car = Vehicle(Vec3(0, 0, 0), road[1]);
    auto& mover = car.Object().CreateChild("TrafficVolume").AddComponent<packages::spline_mover::SplineMove>();
    RunSeconds(2.0f);
    const float z = At(car).z;
    EXPECT_GT(z, 5.0f);
    mover.Pause();
    mover.SetEnabled(false);
    RunSeconds(3.0f);
    // Compared exactly: a held car may not creep at all.
    EXPECT_EQ(At(car).z, z);
    // Enabling the mover lifts only one of the two holds; the pause stays until Resume.
    mover.SetEnabled(true);
    RunSeconds(1.0f);
    EXPECT_EQ(At(car).z, z);  // still paused
    mover.Resume();
    RunSeconds(2.0f);
    EXPECT_GT(At(car).z, z + 2.0f);
}

// ---- driven by Move() ----

class DrivenTest : public TrafficFixture {
protected:
    void SetUp() override {
        TrafficFixture::SetUp();
        car = &Vehicle(Vec3(0, 0, 0), nullptr);
        car->status = VehicleStatus::Player;
    }
    void Drive(float seconds, float accel, float footbrake, float handbrake, float steering) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            // Input is given afresh before each frame, because a frame without Move() counts as
            // nothing pressed.
            car->Move(accel, footbrake, handbrake, steering);
            Frames(1);
        }
    }
    TrafficVehicle* car = nullptr;
};

TEST_F(DrivenTest, AcceleratesBrakesAndReverses) {
    Drive(2.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(car->Speed(), 2.0f * car->motorAcceleration, 0.2f);
    // Distance from rest is half the acceleration times the time squared; the 4 is 2 s squared.
    EXPECT_NEAR(At(*car).z, 0.5f * car->motorAcceleration * 4.0f, 0.5f);
    EXPECT_NEAR(At(*car).x, 0.0f, 1e-4f);
    Drive(1.5f, 0.0f, 1.0f, 0.0f, 0.0f);  // 10 m/s^2 brings 10 m/s to a stop within a second
    // At most 0 rather than exactly 0: the car stands within a second, and in the half second left
    // the same pedal begins to reverse it.
    EXPECT_LE(car->Speed(), 0.0f);
    Drive(2.0f, 0.0f, 1.0f, 0.0f, 0.0f);  // standing, the foot brake reverses
    EXPECT_NEAR(car->Speed(), -car->maxReverseSpeed, 1e-3f);
}

TEST_F(DrivenTest, SteersRoundItsTurningRadius) {
    Drive(2.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    Drive(1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_GT(At(*car).x, 1.0f);  // right
    // Signed about the up axis, so a turn to the right is positive. Speed over radius is the
    // turning rate in radians: 9.5 / 6 is 1.58, about 91 degrees.
    const float yaw = engine::SignedAngle(Vec3(0, 0, 1), car->ObjectTransform().Forward(), Vec3(0, 1, 0));
    // About 9.5 m/s on a 6 m radius for one second: some 90 degrees.
    EXPECT_NEAR(yaw, glm::degrees(9.5f / car->turningRadius), 8.0f);
}

TEST_F(DrivenTest, WithoutInputItRollsToAStopAndHandbrakeStopsFaster) {
    Drive(2.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    const float speed = car->Speed();
    RunSeconds(1.0f);  // no Move(): nothing pressed
    EXPECT_NEAR(car->Speed(), speed - car->rollingDeceleration, 0.2f);
    // Rolling took only rollingDeceleration off the speed in one second; the handbrake must take
    // off all the rest in the same time.
    Drive(1.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(car->Speed(), 0.0f);
}

TEST_F(DrivenTest, StandsWhenEmptyOffAndIgnoresAIWhileDriven) {
    car->targetNode = Road(3, Vec3(0, 0, 10))[0];
    RunSeconds(2.0f);  // a driven car does not follow nodes
    EXPECT_EQ(At(*car), Vec3(0.0f));
    car->status = VehicleStatus::EmptyOff;
    Drive(2.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(At(*car), Vec3(0.0f));
}

TEST_F(DrivenTest, OutOfRangeInputsAreClamped) {
    // 5 counts as 1 and -3 as no braking, so one second gives motorAcceleration, not five times
    // that.
    Drive(1.0f, 5.0f, -3.0f, 0.0f, 0.0f);
    EXPECT_NEAR(car->Speed(), car->motorAcceleration, 0.1f);
}

// ---- traffic bicycles knocked off ----

struct HitCase {
    std::string name;
    std::string tag;
    float speed;
    bool knocks;
};

class KnockOffTest : public TrafficFixture, public ::testing::WithParamInterface<HitCase> {
protected:
    void SetUp() override {
        TrafficFixture::SetUp();
        // Faces +X, so a ball coming along +Z meets its side; the body and box give the ball
        // something to hit.
        bicycle = &Vehicle(Vec3(0, 0, 0), nullptr, Vec3(1, 0, 0), true, "Bicycle");
        bicycle->bicycle = true;
        bicycle->onKnockedOff = [this] {
            // Counts the calls and keeps the status as it is during the call, which the test could
            // not see afterwards.
            ++calls;
            statusAtCall = bicycle->status;
        };
    }
    // A dynamic ball tagged `tag` fired at the bicycle from 3 m behind it along +Z.
    void Fire(const std::string& tag, float speed, float fromZ = -3.0f) {
        SceneObject& ball = SceneObject::Create("Ball");
        ball.SetTag(tag);
        ball.transform.SetPosition(Vec3(0, 0, fromZ));
        ball.AddComponent<engine::SphereCollider>(engine::SphereColliderDesc{.radius = 0.5f});
        // Without gravity the ball stays at the bicycle's height. From 3 m, less the box's half
        // width of 0.9 and the radius of 0.5, it has about 1.6 m to go, so even at 2 m/s it
        // arrives within the second run below.
        auto& body = ball.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 80.0f, .useGravity = false});
        Frames(1);
        body.SetVelocity(Vec3(0, 0, speed));
        RunSeconds(1.0f);
    }
    TrafficVehicle* bicycle = nullptr;
    int calls = 0;
    VehicleStatus statusAtCall = VehicleStatus::AI;
};

TEST_P(KnockOffTest, AHardHitFromThePlayerOrACarKnocksTheRiderOffOnce) {
    Fire(GetParam().tag, GetParam().speed);
    EXPECT_EQ(calls, GetParam().knocks ? 1 : 0);
    EXPECT_EQ(bicycle->KnockedOff(), GetParam().knocks);
    if (GetParam().knocks) {
        EXPECT_EQ(statusAtCall, VehicleStatus::AI);  // the status changes after the hook
        EXPECT_EQ(bicycle->status, VehicleStatus::EmptyOff);
        // A second hard hit finds the rider already off and must not call the hook again.
        Fire(GetParam().tag, GetParam().speed, -6.0f);
        EXPECT_EQ(calls, 1);
    } else {
        EXPECT_EQ(bicycle->status, VehicleStatus::AI);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KnockOffTest,
                         ::testing::Values(HitCase{"PlayerHard", "Player", 8.0f, true},
                                           HitCase{"PlayerSoft", "Player", 2.0f, false},
                                           HitCase{"CarHard", "Vehicle", 8.0f, true},
                                           HitCase{"SomethingElseHard", "Untagged", 8.0f, false}),
                         [](const auto& tc) { return tc.param.name; });

TEST_F(KnockOffTest, ACarDrivenIntoTheBicycleKnocksItOff) {
    TrafficVehicle& car = Vehicle(Vec3(0, 0, -10), nullptr, Vec3(0, 0, 1), true, "PlayerCar");
    car.status = VehicleStatus::Player;
    // Ends at the first call, or after 120 frames, two seconds, if the car does not hit.
    for (int i = 0; i < 120 && calls == 0; ++i) {
        car.Move(1.0f, 0.0f, 0.0f, 0.0f);
        Frames(1);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bicycle->Speed(), 0.0f);
}

TEST_F(KnockOffTest, ACarsOwnHardHitsDoNotCount) {
    // The hook stays in place, so a count of 0 shows that clearing this flag is enough to rule out
    // a knock.
    bicycle->bicycle = false;  // a car: no rider to knock off
    Fire("Player", 8.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(bicycle->status, VehicleStatus::AI);
}

}  // namespace
}  // namespace traffictest
