/*
 * Puts a car on flat ground, on a road of boxes or on the jump track, sets its inputs and checks
 * speed, tilt, grounded wheels and heading as the simulation runs. The fixtures build the ground
 * first, then the car, then let it settle for a second so that tests begin from rest on the
 * springs. Inputs stay as set until changed, so a test that speeds the car up must clear the
 * throttle itself before it brakes. Limits are mostly taken as shares of the default description's
 * values, so that tuning the car does not break them needlessly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/RaycastVehicle.h"
#include "tests/packages/stunt_physics/StuntTrack.h"

namespace stunttest {
namespace {

using packages::stunt_physics::StuntCarController;
using packages::stunt_physics::StuntCarDesc;

// The ground reaches 1000 m each way from the car's start, room enough for the long full-throttle
// runs below.
class StuntCarOnFlat : public StuntFixture {
protected:
    void SetUp() override {
        StuntFixture::SetUp();
        BuildFlatGround();
        AddCar(Vec3(0.0f));
        RunSeconds(1.0f);  // settle on the springs
    }
    // Full throttle until the car runs at `speed` metres per second (or `limit` seconds pass).
    void SpeedUpTo(float speed, float limit = 20.0f) {
        car->throttleInput = 1.0f;
        for (float t = 0.0f; t < limit && car->ForwardSpeed() < speed; t += 1.0f / 60.0f) Frames(1);
        // ASSERT_GE needs a function returning void, and on failure it leaves only this helper;
        // the calling test goes on. The throttle is still at 1 on return.
        ASSERT_GE(car->ForwardSpeed(), speed);
    }
};

TEST_F(StuntCarOnFlat, BuildsFourWheelsWithTheFrontPairSteeredAndStandsOnThem) {
    const engine::RaycastVehicle* vehicle = car->Vehicle();
    ASSERT_NE(vehicle, nullptr);
    ASSERT_EQ(vehicle->WheelCount(), 4);
    EXPECT_TRUE(vehicle->Wheel(packages::stunt_physics::kFrontLeft).steered);
    EXPECT_TRUE(vehicle->Wheel(packages::stunt_physics::kFrontRight).steered);
    EXPECT_FALSE(vehicle->Wheel(packages::stunt_physics::kRearLeft).steered);
    // The signs fix the axes the rest relies on: left is -X, and the rear axle lies behind the
    // origin on -Z.
    EXPECT_LT(vehicle->Wheel(packages::stunt_physics::kFrontLeft).connectionPoint.x, 0.0f);
    EXPECT_GT(vehicle->Wheel(packages::stunt_physics::kRearRight).connectionPoint.z, -5.0f);
    EXPECT_LT(vehicle->Wheel(packages::stunt_physics::kRearRight).connectionPoint.z, 0.0f);
    EXPECT_EQ(car->GroundedWheels(), 4);
    EXPECT_LT(car->SpeedKmh(), 0.5f);
    EXPECT_LT(car->TiltDegrees(), 1.0f);
}

TEST_F(StuntCarOnFlat, FullThrottleReachesTopSpeedAndSettlesOnIt) {
    const float top = StuntCarDesc{}.topSpeed;
    Drive(6.0f, 1.0f);
    // Quick off the line: most of its speed in six seconds...
    EXPECT_GT(car->ForwardSpeed(), top * 0.75f);
    Drive(14.0f, 1.0f);
    // ...and then it holds its top speed without running past it.
    EXPECT_NEAR(car->ForwardSpeed(), top, top * 0.03f);
    // Two seconds of single frames catch a speed that swings about the top, which one reading
    // could miss.
    float highest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        highest = std::max(highest, car->ForwardSpeed());
    }
    EXPECT_LT(highest, top + 0.5f);
    EXPECT_NEAR(car->SpeedKmh(), car->ForwardSpeed() * 3.6f, 0.5f);
    EXPECT_NEAR(Position().x, 0.0f, 0.5f);  // straight, with the wheel centred
    EXPECT_EQ(car->GroundedWheels(), 4);
}

// The throttle sets a target speed and not just a share of the force: at 0.5 the car settles near
// half its top speed instead of creeping up to the full one.
TEST_F(StuntCarOnFlat, PartThrottleAsksForThatShareOfTheTopSpeed) {
    const float top = StuntCarDesc{}.topSpeed;
    Drive(15.0f, 0.5f);
    EXPECT_NEAR(car->ForwardSpeed(), top * 0.5f, top * 0.03f);
    // Letting go, it rolls on and slows only gently.
    const float before = car->ForwardSpeed();
    Drive(2.0f, 0.0f);
    EXPECT_LT(car->ForwardSpeed(), before);
    EXPECT_GT(car->ForwardSpeed(), before * 0.7f);
    EXPECT_FALSE(car->Braking());
}

// One pedal does both jobs: it brakes while the car rolls forward and drives it backwards once it
// has stopped. The brake lights' state must tell the two apart.
TEST_F(StuntCarOnFlat, BrakingStopsItShortAndStraightThenHoldingTheBrakeReverses) {
    SpeedUpTo(30.0f);
    const Vec3 from = Position();
    car->throttleInput = 0.0f;
    car->brakeInput = 1.0f;
    float seconds = 0.0f;
    bool lit = false;
    while (car->ForwardSpeed() > 0.5f && seconds < 10.0f) {
        Frames(1);
        seconds += 1.0f / 60.0f;
        // Gathered over the whole stop, because by the end of the loop the car may be slow enough
        // for the state to have changed.
        lit = lit || car->Braking();
    }
    EXPECT_TRUE(lit);
    // From 108 km/h to a stop in about three seconds, on its wheels, without turning aside.
    EXPECT_LT(seconds, 3.5f);
    // An even slowing from 30 m/s over 3.5 s covers 30 * 3.5 / 2 = 52.5 m, so this limit agrees
    // with the one on time.
    EXPECT_LT(glm::distance(from, Position()), 55.0f);
    EXPECT_NEAR(Position().x, from.x, 1.0f);
    EXPECT_EQ(car->GroundedWheels(), 4);
    Drive(3.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_LT(car->ForwardSpeed(), -2.0f);
    EXPECT_FALSE(car->Braking());  // reversing is not braking
    // The half metre per second is slack for the speed settling about its limit.
    EXPECT_GE(car->ForwardSpeed(), -StuntCarDesc{}.reverseSpeed - 0.5f);
    // Throttle while rolling backwards stops it first.
    car->brakeInput = 0.0f;
    car->throttleInput = 1.0f;
    Frames(1);
    EXPECT_TRUE(car->Braking());
}

// The throttle stays at full from SpeedUpTo, so the car is both driven and steered hard for the
// 240 frames, about four seconds.
TEST_F(StuntCarOnFlat, SteeringHardAtSpeedTurnsItWithoutRollingOrSpinning) {
    SpeedUpTo(30.0f);
    const float startYaw = Yaw();
    float worstTilt = 0.0f;
    int fewestWheels = 4;
    float turned = 0.0f;
    float lastYaw = startYaw;
    for (int i = 0; i < 240; ++i) {
        car->steerInput = 1.0f;
        Frames(1);
        worstTilt = std::max(worstTilt, car->TiltDegrees());
        fewestWheels = std::min(fewestWheels, car->GroundedWheels());
        float step = Yaw() - lastYaw;
        // Yaw jumps at 180 degrees. Going from 179 to -179 gives a raw step of -358, which becomes
        // +2; without this a turn through south would spoil the sum. It holds as long as the car
        // turns less than half a circle in a frame.
        if (step > 180.0f) step -= 360.0f;
        if (step < -180.0f) step += 360.0f;
        turned += step;
        lastYaw = Yaw();
    }
    EXPECT_GT(turned, 60.0f);  // it turns right, and a good deal
    EXPECT_LT(worstTilt, 12.0f);
    EXPECT_GE(fewestWheels, 3);
    // It keeps going forward: no spin.
    EXPECT_GT(car->ForwardSpeed(), 15.0f);
    // Straightening out, it settles back on all four.
    Drive(2.0f, 1.0f, 0.0f);
    EXPECT_EQ(car->GroundedWheels(), 4);
    EXPECT_LT(car->TiltDegrees(), 3.0f);
}

class StuntCarOnBoxes : public StuntFixture {};

TEST_F(StuntCarOnBoxes, FlatOutOverARoadOfJoinedBoxesItStaysOnItsWheels) {
    // Box colliders laid end to end, as a level is built: every joint is a rounded edge to the
    // wheels' rays.
    for (int t = 0; t < 70; ++t) {
        engine::SceneObject& tile = engine::SceneObject::Create("Tile");
        // Centres run from z = -95 to 595, so the road spans -100 to 600. A 3 m high box centred
        // at -1.5 has its top at y = 0, the height AddCar counts from.
        tile.transform.SetPosition({0.0f, -1.5f, -100.0f + 10.0f * static_cast<float>(t) + 5.0f});
        tile.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {30.0f, 3.0f, 10.0f}});
    }
    AddCar(Vec3(0.0f, 0.0f, -90.0f));
    RunSeconds(1.0f);
    car->throttleInput = 1.0f;
    float worstTilt = 0.0f;
    float highest = 0.0f;
    // Ends 50 m before the road does. The clock limit counts from the runtime's start, the
    // settling second included, and keeps a stuck car from hanging the test.
    while (Position().z < 550.0f && Rt().clock.time < 30.0) {
        Frames(1);
        worstTilt = std::max(worstTilt, car->TiltDegrees());
        highest = std::max(highest, Position().y);
    }
    EXPECT_GT(car->ForwardSpeed(), StuntCarDesc{}.topSpeed * 0.97f);
    EXPECT_LT(worstTilt, 3.0f);
    EXPECT_LT(highest, 0.2f);  // it rests at about 0.11
    EXPECT_NEAR(Position().x, 0.0f, 0.5f);
}

TEST_F(StuntCarOnFlat, TheLockNarrowsWithSpeed) {
    car->steerInput = 1.0f;
    // Time for the wheels to swing out to the full lock while the car stands.
    RunSeconds(0.5f);
    const float parked = car->SteerDegrees();
    EXPECT_NEAR(parked, StuntCarDesc{}.maxSteerDegrees, 0.5f);
    // The steering input is still at full here, so the car speeds up in a curve while its lock
    // narrows.
    SpeedUpTo(34.0f);
    car->steerInput = 1.0f;
    Frames(1);
    EXPECT_LT(car->SteerDegrees(), parked * 0.4f);
    EXPECT_GT(car->SteerDegrees(), 0.0f);
}

TEST_F(StuntCarOnFlat, LyingOnItsRoofItIsStoodUpWhereItLiesKeepingItsHeading) {
    // A roll of 180 degrees puts it on its roof, with a yaw of 40 that must survive being stood
    // up. The lift on the next line keeps the roof out of the ground.
    car->Body()->SetRotation(engine::EulerDegrees(0.0f, 40.0f, 180.0f));
    car->Body()->SetPosition(Position() + Vec3(0.0f, 1.5f, 0.0f));
    const Vec3 where = Position();
    RunSeconds(1.5f);
    EXPECT_GT(car->TiltDegrees(), 120.0f);  // still on its roof: it waits to be still
    RunSeconds(StuntCarDesc{}.standUpSeconds + 1.0f);
    EXPECT_LT(car->TiltDegrees(), 3.0f);
    EXPECT_EQ(car->GroundedWheels(), 4);
    EXPECT_NEAR(Yaw(), 40.0f, 2.0f);
    // Only the ground plane is compared, since the height changes as the car drops and is stood
    // up.
    EXPECT_LT(glm::distance(Vec3(where.x, 0.0f, where.z), Vec3(Position().x, 0.0f, Position().z)), 1.5f);
}

// The corrected amounts are written back to the public fields: 7 becomes 1, -3 becomes -1 and NaN
// becomes 0. Clamping alone would not be enough for NaN, as its comparisons are false.
TEST_F(StuntCarOnFlat, InputsOutOfRangeAreClampedAndNonFiniteOnesReadZero) {
    car->throttleInput = 7.0f;
    car->steerInput = -3.0f;
    car->brakeInput = std::nanf("");
    Frames(2);  // past one physics step
    EXPECT_FLOAT_EQ(car->throttleInput, 1.0f);
    EXPECT_FLOAT_EQ(car->steerInput, -1.0f);
    EXPECT_FLOAT_EQ(car->brakeInput, 0.0f);
}

TEST_F(StuntCarOnFlat, DisabledItLetsGoAndOnlyRolls) {
    SpeedUpTo(15.0f);
    car->SetEnabled(false);
    const engine::RaycastVehicle& vehicle = *car->Vehicle();
    // Checked before another frame runs: disabling must clear the forces itself, or the vehicle
    // would go on being driven by the last ones set.
    for (int w = 0; w < 4; ++w) EXPECT_FLOAT_EQ(vehicle.EngineForce(w), 0.0f);
    const float before = car->ForwardSpeed();
    RunSeconds(1.0f);
    EXPECT_LT(car->ForwardSpeed(), before);
    // Less than 4 m/s lost in a second, whereas the braking test needs over 8 m/s lost per second
    // on average.
    EXPECT_GT(car->ForwardSpeed(), before - 4.0f);  // rolling, not braking
}

class StuntCarDescTest : public StuntFixture {};

// Each case spoils one field of an otherwise default description. The build must go through, log a
// single line naming the field and put the default in its place.
TEST_F(StuntCarDescTest, BadFieldsAreRefusedWithOneLineEachAndKeepTheirDefaults) {
    // `spoil` and `read` must work on the same field as `field` names. Lambdas without captures
    // convert to these plain function pointers.
    struct Case {
        const char* field;
        void (*spoil)(StuntCarDesc&);
        float (*read)(const StuntCarDesc&);
    };
    const Case cases[] = {
        {"mass", [](StuntCarDesc& d) { d.mass = -5.0f; }, [](const StuntCarDesc& d) { return d.mass; }},
        {"topSpeed", [](StuntCarDesc& d) { d.topSpeed = 0.0f; }, [](const StuntCarDesc& d) { return d.topSpeed; }},
        {"rollInfluence", [](StuntCarDesc& d) { d.rollInfluence = 1.5f; }, [](const StuntCarDesc& d) { return d.rollInfluence; }},
        {"frontDriveShare", [](StuntCarDesc& d) { d.frontDriveShare = -0.1f; },
         [](const StuntCarDesc& d) { return d.frontDriveShare; }},
        {"wheelTop", [](StuntCarDesc& d) { d.wheelTop = std::nanf(""); }, [](const StuntCarDesc& d) { return d.wheelTop; }},
        {"airDrag", [](StuntCarDesc& d) { d.airDrag = -1.0f; }, [](const StuntCarDesc& d) { return d.airDrag; }},
        {"minSteerDegrees", [](StuntCarDesc& d) { d.minSteerDegrees = 80.0f; },
         [](const StuntCarDesc& d) { return d.minSteerDegrees; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Drops the lines of earlier cases, so that the count below covers this build alone.
        engine::Log::Clear();
        StuntCarDesc desc;
        c.spoil(desc);
        engine::SceneObject& object = engine::SceneObject::Create(std::string("Car_") + c.field);
        const StuntCarController& built = StuntCarController::AddTo(object, desc);
        const auto lines = engine::Log::Snapshot();
        // Fatal, because the next line reads the first entry and an empty log has none.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(std::string("StuntCarDesc.") + c.field), std::string::npos) << lines[0].text;
        const float expected = c.read(StuntCarDesc{});
        EXPECT_FLOAT_EQ(c.read(built.Desc()), expected);
    }
}

// Starts the car 10 m inside the run-up's near end, which leaves 110 m to the ramp's lip.
class StuntCarJump : public StuntFixture {
protected:
    void SetUp() override {
        StuntFixture::SetUp();
        BuildJumpTrack();
        AddCar(Vec3(0.0f, 0.0f, -30.0f));
        RunSeconds(1.0f);
    }
};

TEST_F(StuntCarJump, FlatOutOverTheRampItClearsTheGapAndLandsOnItsWheels) {
    // Nine seconds are 540 frames, and the last 60 of them give worstTiltAfter, so the car has to
    // have landed and calmed down by then.
    const JumpResult r = JumpOver(9.0f);
    EXPECT_GT(r.speedAtLip, 25.0f);
    // At 25 m/s the 20 m gap takes 20 / 25 = 0.8 s, so this limit and the one on lip speed belong
    // together.
    EXPECT_GT(r.longestFlight, 0.8f);  // a real jump
    EXPECT_LT(r.worstTiltInAir, 25.0f);
    // Over the gap, on the deck, upright on four wheels and still driving.
    EXPECT_GT(r.end.z, track::kLandingEnd);
    EXPECT_GT(r.end.y, -0.5f);
    EXPECT_EQ(r.groundedAtEnd, 4);
    EXPECT_LT(r.worstTiltAfter, 5.0f);
    EXPECT_GT(car->ForwardSpeed(), 20.0f);
    EXPECT_NEAR(r.end.x, 0.0f, 2.0f);
}

TEST_F(StuntCarJump, PutBackOnTheTrackAfterAFallItLandsOnItsWheelsAndDrivesOn) {
    car->throttleInput = 0.35f;
    RunSeconds(16.0f);
    // The reset means nothing unless the car really fell, so the test stops here if it did not.
    // The pit's floor is at -30, which makes the limit -25.
    ASSERT_LT(Position().y, track::kPitFloor + 5.0f);  // in the pit, tumbling
    // The stunt level's reset: upright at a checkpoint's yaw, 1.6 m above it, at rest.
    const Vec3 checkpoint(0.0f, 0.0f, 20.0f);
    engine::Rigidbody& body = *car->Body();
    body.SetRotation(engine::EulerDegrees(0.0f, 0.0f, 0.0f));
    body.SetPosition(checkpoint + Vec3(0.0f, 1.6f, 0.0f));
    // Moving a body does not take its motion away; left in place, the speed and spin of the fall
    // would throw the car off again.
    body.SetVelocity(Vec3(0.0f));
    body.SetAngularVelocity(Vec3(0.0f));
    car->throttleInput = 0.0f;
    RunSeconds(2.0f);
    EXPECT_EQ(car->GroundedWheels(), 4);
    EXPECT_LT(car->TiltDegrees(), 1.5f);
    EXPECT_LT(car->SpeedKmh(), 1.0f);
    EXPECT_NEAR(Position().z, checkpoint.z, 0.3f);
    // Nothing of the fall stays with it: it drives off straight.
    Drive(3.0f, 1.0f);
    EXPECT_GT(car->ForwardSpeed(), 15.0f);
    EXPECT_NEAR(Position().x, 0.0f, 0.3f);
}

TEST_F(StuntCarJump, TooSlowItDropsIntoThePit) {
    // A slow car does not make the gap: the track is a real test of the jump.
    car->throttleInput = 0.35f;
    RunSeconds(16.0f);
    // The deck and run-up lie at 0, so a height below -25 can only mean the pit.
    EXPECT_LT(Position().y, track::kPitFloor + 5.0f);
}

TEST_F(StuntCarJump, KnockedNoseDownInTheAirItLevelsBeforeLanding) {
    // High over the deck, which runs from z = 125 to 600, so there is time in the air and flat
    // ground to land on.
    car->Body()->SetPosition(Vec3(0.0f, 12.0f, 200.0f));
    car->Body()->SetRotation(engine::EulerDegrees(35.0f, 0.0f, 20.0f));
    car->Body()->SetVelocity(Vec3(0.0f, 0.0f, 10.0f));
    Frames(1);
    const float tiltAtStart = car->TiltDegrees();
    EXPECT_GT(tiltAtStart, 30.0f);
    // Minus one stands for no touch yet, as a tilt is not negative. The loop ends at the first
    // frame with a wheel down, or after 180 frames, and the assertion after it catches the second
    // case.
    float tiltAtTouch = -1.0f;
    for (int i = 0; i < 180 && tiltAtTouch < 0.0f; ++i) {
        Frames(1);
        if (car->GroundedWheels() > 0) tiltAtTouch = car->TiltDegrees();
    }
    ASSERT_GE(tiltAtTouch, 0.0f);
    EXPECT_LT(tiltAtTouch, 12.0f);
    RunSeconds(1.5f);
    EXPECT_EQ(car->GroundedWheels(), 4);
}

}  // namespace
}  // namespace stunttest
