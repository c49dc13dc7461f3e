/*
 * Rides a simulated bicycle through BicycleController and checks the behaviour the game depends
 * on: speed and gears, braking, boost, steering, balance, falling over, fuel and the validation of
 * its description. A test sets the public input fields, lets the physics run for a number of
 * frames and then compares speeds, angles and positions. Inputs stay held until they are changed,
 * so the order of steps matters: many tests first reach cruising speed, then release one input
 * before pressing another. Limits are mostly taken from a default BicycleDesc, so they move with
 * its tuning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/RaycastVehicle.h"
#include "tests/packages/bike_physics/BikeFixture.h"

namespace biketest {
namespace {

using packages::bike_physics::BicycleController;
using packages::bike_physics::BicycleDesc;

// Read at compile time from a default description, so BicycleDesc has to stay usable in constant
// expressions.
constexpr float kCruise = BicycleDesc{}.cruiseSpeed;
constexpr float kCorner = BicycleDesc{}.cornerSpeed;

using BicycleControllerTest = BikeFixture;

// The wheel order is a contract: 0 is the steered front wheel, 1 the rear wheel on the -X side and
// 2 the one on the +X side.
TEST_F(BicycleControllerTest, BuildsARigidBodyAndThreeWheelsWithOneSteeredInFront) {
    const engine::RaycastVehicle* vehicle = bike->Vehicle();
    ASSERT_NE(vehicle, nullptr);
    ASSERT_NE(bike->Body(), nullptr);
    EXPECT_FLOAT_EQ(bike->Body()->Mass(), BicycleDesc{}.mass);
    ASSERT_EQ(vehicle->WheelCount(), 3);
    EXPECT_TRUE(vehicle->Wheel(0).steered);
    EXPECT_FALSE(vehicle->Wheel(1).steered);
    EXPECT_FALSE(vehicle->Wheel(2).steered);
    // The two rear wheels sit either side, behind the front one.
    EXPECT_LT(vehicle->Wheel(1).connectionPoint.x, 0.0f);
    EXPECT_GT(vehicle->Wheel(2).connectionPoint.x, 0.0f);
    EXPECT_LT(vehicle->Wheel(1).connectionPoint.z, vehicle->Wheel(0).connectionPoint.z);
    EXPECT_EQ(bike->GroundedWheels(), 3);
}

TEST_F(BicycleControllerTest, SpeedValueIsBodySpeedTimesTwoPointSeven) {
    // Standing on its springs it reads as standing, not as the springs' push.
    EXPECT_LT(bike->Speed(), 0.05f);
    // Pedal takes seconds, forward input and steering. The inputs stay set when it returns, which
    // is why tests clear forwardInput before they brake.
    Pedal(5.0f);
    const float bodySpeed = glm::length(Body().Velocity());
    ASSERT_GT(bodySpeed, 5.0f);
    EXPECT_NEAR(bike->Speed(), bodySpeed * 2.7f, 0.03f);
    // Backwards it is a speed too, never negative.
    bike->forwardInput = 0.0f;
    bike->backwardInput = 1.0f;
    // Long enough to brake from riding speed and then back up, since the same input does both.
    RunSeconds(6.0f);
    ASSERT_LT(bike->ForwardSpeed(), -0.5f);
    EXPECT_NEAR(bike->Speed(), -bike->ForwardSpeed() * 2.7f, 0.05f);
}

TEST_F(BicycleControllerTest, GearsClimbWithSpeedAndReverseIsGearZero) {
    EXPECT_EQ(bike->CurrentGear(), 1);
    bike->forwardInput = 1.0f;
    int highest = 1;
    int previous = 1;
    bool monotonic = true;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        // One drop in gear makes this false for the rest of the loop, so a brief hunt between
        // gears is caught even if the final gear is right.
        monotonic = monotonic && bike->CurrentGear() >= previous;
        previous = bike->CurrentGear();
        highest = std::max(highest, previous);
    }
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(highest, BicycleDesc{}.gearCount);
    // Braking to a stop and holding the brake backs it up in reverse.
    bike->forwardInput = 0.0f;
    bike->backwardInput = 1.0f;
    // Reverse has no input of its own: holding the brake past standstill leads into it.
    RunSeconds(4.0f);
    EXPECT_LT(bike->ForwardSpeed(), 0.0f);
    EXPECT_EQ(bike->CurrentGear(), 0);
    // Pedalling forward again leaves reverse.
    bike->backwardInput = 0.0f;
    bike->forwardInput = 1.0f;
    RunSeconds(2.0f);
    EXPECT_GE(bike->CurrentGear(), 1);
    EXPECT_GT(bike->ForwardSpeed(), 1.0f);
}

TEST_F(BicycleControllerTest, ReachesAndHoldsCruisingSpeedOnFlatGround) {
    // Seconds, not an instant, to get going.
    Pedal(1.0f);
    EXPECT_GT(bike->ForwardSpeed(), 1.0f);
    // Sets a lower bound on how long getting going takes: after a second it must still be short of
    // 80% of cruise.
    EXPECT_LT(bike->ForwardSpeed(), 0.8f * kCruise);
    Pedal(4.0f);
    EXPECT_NEAR(bike->ForwardSpeed(), kCruise, 0.05f * kCruise);
    // Starts far too high so that the first sample replaces it. The ten seconds that follow catch
    // slow swings round the cruising speed that one reading would miss.
    float lowest = 1e9f;
    float highest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        lowest = std::min(lowest, bike->ForwardSpeed());
        highest = std::max(highest, bike->ForwardSpeed());
    }
    EXPECT_GT(lowest, 0.95f * kCruise);
    EXPECT_LT(highest, 1.02f * kCruise);
    // Straight input rides straight.
    EXPECT_LT(std::abs(Position().x), 0.5f);
}

TEST_F(BicycleControllerTest, BrakesToAStopWithinAFewMetres) {
    Pedal(5.0f);
    const float startZ = Position().z;
    bike->forwardInput = 0.0f;
    bike->backwardInput = 1.0f;
    float seconds = 0.0f;
    // Ends at 0.3 m/s and not at zero because holding the brake any longer would start reversing.
    // The five-second cap ends the loop if the brakes fail to work.
    while (bike->ForwardSpeed() > 0.3f && seconds < 5.0f) {
        Frames(1);
        seconds += 1.0f / 60.0f;
    }
    EXPECT_LT(seconds, 2.0f);
    EXPECT_GT(seconds, 0.5f);  // a bicycle's brakes, not a wall
    EXPECT_LT(Position().z - startZ, 7.0f);
    // Let go once stopped: it stays stopped.
    bike->backwardInput = 0.0f;
    RunSeconds(2.0f);
    EXPECT_LT(std::abs(bike->ForwardSpeed()), 0.3f);
}

TEST_F(BicycleControllerTest, CoastsToAStopWhenNothingIsHeld) {
    Pedal(5.0f);
    EXPECT_GT(bike->Cadence(), 0.0f);
    // Zero forward input for one second: the cadence must drop to nothing while most of the speed
    // remains.
    Pedal(1.0f, 0.0f);
    EXPECT_EQ(bike->Cadence(), 0.0f);
    EXPECT_GT(bike->ForwardSpeed(), 0.7f * kCruise);  // it rolls on a while
    RunSeconds(30.0f);
    EXPECT_LT(std::abs(bike->ForwardSpeed()), 0.2f);
}

TEST_F(BicycleControllerTest, ReversesSlowly) {
    bike->backwardInput = 1.0f;
    RunSeconds(5.0f);
    const float reverse = BicycleDesc{}.reverseSpeed;
    // The speed is negative, so this is the slow limit and the next line the fast one: between 80%
    // and 105% of the reverse speed.
    EXPECT_LT(bike->ForwardSpeed(), -0.8f * reverse);
    EXPECT_GT(bike->ForwardSpeed(), -1.05f * reverse);
    EXPECT_LT(Position().z, -3.0f);
    EXPECT_EQ(bike->CurrentGear(), 0);
}

TEST_F(BicycleControllerTest, HandbrakeHoldsItAgainstPedalling) {
    bike->handbrake = true;
    // Full pedalling against the handbrake; the same two seconds without it must get the bicycle
    // moving, which shows that the brake was what held it.
    Pedal(2.0f);
    EXPECT_LT(std::abs(bike->ForwardSpeed()), 0.2f);
    bike->handbrake = false;
    Pedal(2.0f);
    EXPECT_GT(bike->ForwardSpeed(), 2.0f);
}

TEST_F(BicycleControllerTest, ShiftIsAShortBoostAboveCruise) {
    Pedal(5.0f);
    bike->shift = true;
    // Sampled while some reserve is left. The limit of 35 is on the scaled reading, so it stands
    // for 35 / 2.7, about 13 m/s of body speed.
    RunSeconds(1.5f);
    EXPECT_TRUE(bike->Boosting());
    // Fast enough for the game's speeding threshold of 35.
    EXPECT_GT(bike->Speed(), 35.0f);
    RunSeconds(2.0f);
    // The reserve ran out: above cruise the rider stops pushing and it slows down.
    EXPECT_FALSE(bike->Boosting());
    // Shift is still held, and the reserve must stay at zero: refilling waits for the release.
    EXPECT_EQ(bike->BoostReserve(), 0.0f);
    const float afterBoost = bike->ForwardSpeed();
    RunSeconds(3.0f);
    // Three seconds on, the bicycle is still above cruise, so the rider is not pedalling and the
    // speed falls by rolling alone.
    EXPECT_EQ(bike->Cadence(), 0.0f);
    EXPECT_LT(bike->ForwardSpeed(), afterBoost - 1.0f);
    // Letting go of shift refills it.
    bike->shift = false;
    RunSeconds(3.0f);
    EXPECT_GT(bike->BoostReserve(), 0.2f);
}

TEST_F(BicycleControllerTest, SteersLessAtSpeedAndLeansIntoTheTurn) {
    // A child object stands in for the rider. The lean shows in its local rotation, apart from any
    // tilt of the bicycle's own body.
    engine::SceneObject& lean = bikeObject->CreateChild("Rider");
    bike->leanBody = &lean;
    // Light pedalling for a short time keeps the speed low, where nearly the full lock is
    // available.
    Pedal(0.6f, 0.25f, 1.0f);
    const float slowLock = bike->SteerDegrees();
    EXPECT_NEAR(slowLock, BicycleDesc{}.maxSteerDegrees, 4.0f);
    // Straightens up and reaches cruise first, so the next reading is of the lock at speed.
    Pedal(5.0f, 1.0f, 0.0f);
    // Half lock is a bend taken at cruise, with half the narrow lock of cruising speed.
    Pedal(1.0f, 1.0f, 0.5f);
    EXPECT_NEAR(bike->ForwardSpeed(), kCruise, 0.05f * kCruise);
    EXPECT_NEAR(bike->SteerDegrees(), 0.5f * BicycleDesc{}.minSteerDegrees, 1.0f);
    EXPECT_GT(bike->LeanDegrees(), 0.3f * BicycleDesc{}.maxLeanDegrees);
    // Leaning right tips the rider's top toward +X of the bicycle.
    EXPECT_GT((lean.transform.LocalRotation() * engine::Vec3(0, 1, 0)).x, 0.1f);
    // Steering right turns toward +X.
    EXPECT_GT(Position().x, 0.5f);
}

TEST_F(BicycleControllerTest, ASharpTurnAtCruiseSlowsToTheCornerSpeedAndTurnsTight) {
    struct Case {
        float steer;
        // The values fit a limit that falls in a straight line from boost speed at half lock to
        // corner speed at full lock, capped at cruise. At 0.75 that is halfway between the two,
        // hence the 0.5 in the Lerp.
        float settledSpeed;  // metres per second
    };
    const BicycleDesc d;
    // Up to half lock it keeps the pace; beyond, the rider eases off toward the corner speed.
    for (const Case& c : {Case{0.3f, d.cruiseSpeed}, Case{0.5f, d.cruiseSpeed},
                          Case{0.75f, std::min(d.cruiseSpeed, engine::Lerp(d.boostSpeed, d.cornerSpeed, 0.5f))},
                          Case{1.0f, d.cornerSpeed}}) {
        SCOPED_TRACE(c.steer);
        // The cases share one bicycle, so each starts upright and then rides straight for five
        // seconds to get back to cruise.
        bike->StandUp();
        Pedal(5.0f);
        ASSERT_NEAR(bike->ForwardSpeed(), d.cruiseSpeed, 0.05f * d.cruiseSpeed);
        Pedal(3.0f, 1.0f, c.steer);
        EXPECT_NEAR(bike->ForwardSpeed(), c.settledSpeed, 0.08f * c.settledSpeed);
        EXPECT_EQ(bike->GroundedWheels(), 3);
    }
    // At full lock it slows within a second, and rides a circle a junction holds.
    bike->StandUp();
    Pedal(5.0f);
    engine::Vec3 start = Position();
    Pedal(1.0f, 1.0f, 1.0f);
    EXPECT_LT(bike->ForwardSpeed(), d.cornerSpeed * 1.15f);
    // These grow into a box round the path over the next ten seconds; its width and depth measure
    // the circle's diameter.
    engine::Vec3 lo = Position(), hi = Position();
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        lo = glm::min(lo, Position());
        hi = glm::max(hi, Position());
    }
    EXPECT_LT(hi.x - lo.x, 10.0f) << "the circle's width";
    EXPECT_LT(hi.z - lo.z, 10.0f);
    EXPECT_GT(glm::length(Position() - start), 0.0f);
}

// One way of riding: the function is called before each frame with the seconds since the manoeuvre
// began, and may change any input.
struct UprightCase {
    const char* name;
    std::function<void(BicycleController&, float t)> ride;
    // The default suits gentle steering. Full-lock cases give a lower floor, since the rider slows
    // to the corner speed.
    float keepsSpeed = 0.8f * kCruise;  // metres per second at the end, at least
};
void PrintTo(const UprightCase& c, std::ostream* os) { *os << c.name; }

class StaysUprightTest : public BikeFixture, public ::testing::WithParamInterface<UprightCase> {};

TEST_P(StaysUprightTest, WhileSteeringAtSpeedOnFlatGround) {
    Pedal(5.0f);
    // Extremes are kept over all 300 frames, so a wobble that recovers before the end still
    // counts.
    float worstTilt = 0.0f;
    int fewestWheels = 3;
    for (int i = 0; i < 300; ++i) {
        GetParam().ride(*bike, static_cast<float>(i) / 60.0f);
        Frames(1);
        worstTilt = std::max(worstTilt, bike->TiltDegrees());
        fewestWheels = std::min(fewestWheels, bike->GroundedWheels());
    }
    EXPECT_LT(worstTilt, 10.0f);
    // One wheel may lift in a hard turn; two off the ground at once would be the start of a fall.
    EXPECT_GE(fewestWheels, 2);
    EXPECT_GT(bike->ForwardSpeed(), GetParam().keepsSpeed);
}

// The slalom flips the lock every half second, as the time modulo one second passes 0.5. A floor
// of -1e9 for braking in a turn switches the speed check off, because that ride ends stopped or in
// reverse.
INSTANTIATE_TEST_SUITE_P(
    Riding, StaysUprightTest,
    ::testing::Values(
        UprightCase{"FullRight", [](BicycleController& b, float) { b.steerInput = 1.0f; }, 0.9f * kCorner},
        UprightCase{"FullLeft", [](BicycleController& b, float) { b.steerInput = -1.0f; }, 0.9f * kCorner},
        UprightCase{"HalfRight", [](BicycleController& b, float) { b.steerInput = 0.5f; }},
        UprightCase{"Slalom", [](BicycleController& b, float seconds) { b.steerInput = std::fmod(seconds, 1.0f) < 0.5f ? 1.0f : -1.0f; }, 0.9f * kCorner},
        UprightCase{"BoostedTurn", [](BicycleController& b, float) {
                        b.shift = true;
                        b.steerInput = 1.0f;
                    }, 0.9f * kCorner},
        UprightCase{"BrakingInATurn", [](BicycleController& b, float seconds) {
                        b.steerInput = 1.0f;
                        // Pedals for two seconds, then brakes for the remaining three with the
                        // lock still on.
                        b.forwardInput = seconds < 2.0f ? 1.0f : 0.0f;
                        b.backwardInput = seconds < 2.0f ? 0.0f : 1.0f;
                    },
                    -1e9f}),
    [](const ::testing::TestParamInfo<UprightCase>& p) { return std::string(p.param.name); });

TEST_F(BicycleControllerTest, StrongSideImpulseTipsItAndALightOneDoesNot) {
    auto shove = [&](float newtonSeconds) {
        // Pushing 1.4 m above the bicycle's origin gives the force leverage to roll it. As an
        // impulse it acts in full at once, whatever the length of the physics step.
        Body().AddForceAtPosition({newtonSeconds, 0.0f, 0.0f}, bikeObject->transform.TransformPoint({0.0f, 1.4f, 0.0f}),
                                  engine::ForceMode::Impulse);
    };
    shove(60.0f);
    // Lets the light push die away, so that the second one is judged from an upright bicycle.
    RunSeconds(2.0f);
    EXPECT_LT(bike->TiltDegrees(), 5.0f);
    shove(300.0f);
    RunSeconds(1.5f);
    EXPECT_GT(bike->TiltDegrees(), 60.0f);
    EXPECT_GT(bike->RollDegrees(), 60.0f);  // pushed toward +X, it falls to its right
}

TEST_F(BicycleControllerTest, StandsUpWhereItFellAfterLyingStill) {
    Body().AddForceAtPosition({300.0f, 0.0f, 0.0f}, bikeObject->transform.TransformPoint({0.0f, 1.4f, 0.0f}),
                              engine::ForceMode::Impulse);
    RunSeconds(1.5f);
    // Confirms that it really fell; otherwise the upright check below would prove nothing.
    ASSERT_GT(bike->TiltDegrees(), 60.0f);
    const engine::Vec3 fallen = Position();
    // The stand-up delay counts from lying still, so three extra seconds cover the sliding before
    // it and the settling after it.
    RunSeconds(BicycleDesc{}.standUpSeconds + 3.0f);
    EXPECT_LT(bike->TiltDegrees(), 5.0f);
    // It has to get up about where it lay, not back at its starting place.
    EXPECT_LT(glm::length(Position() - fallen), 2.0f);
    EXPECT_EQ(bike->GroundedWheels(), 3);
    Pedal(3.0f);
    EXPECT_GT(bike->ForwardSpeed(), 3.0f);
}

TEST_F(BicycleControllerTest, FuelDrainsAtTheDocumentedRateWhilePedallingOnly) {
    // The level is a fraction of a full tank, from 1 down to 0; the capacity plays no part in the
    // drain worked out below.
    EXPECT_FLOAT_EQ(bike->fuelLevel, 1.0f);
    EXPECT_FLOAT_EQ(bike->fuelCapacity, 62.0f);
    EXPECT_FLOAT_EQ(bike->fuelConsumptionRate, 0.1f);
    // Six seconds bring the cadence to a steady value, so one reading can stand for the ten
    // seconds measured next.
    Pedal(6.0f);
    const float cadence = bike->Cadence();
    EXPECT_GE(cadence, 60.0f);
    EXPECT_LE(cadence, 90.0f);
    const float before = bike->fuelLevel;
    RunSeconds(10.0f);
    // level -= rpm / 10000 x rate x step, every 0.02 s step.
    const float expected = cadence / 10000.0f * 0.1f * 10.0f;
    EXPECT_NEAR(before - bike->fuelLevel, expected, 0.03f * expected);
    // So a full tank lasts about twenty minutes of riding at cruise.
    const float minutes = 1.0f / (cadence / 10000.0f * 0.1f) / 60.0f;
    // The bounds follow from the cadence range above: 90 rpm empties a full tank in 1 / 0.0009 =
    // 1111 s, or 18.5 minutes, and 60 rpm in 1 / 0.0006 = 1667 s, or 27.8 minutes.
    EXPECT_GT(minutes, 18.0f);
    EXPECT_LT(minutes, 28.0f);
    // Coasting drains nothing.
    const float coasting = bike->fuelLevel;
    Pedal(5.0f, 0.0f);
    EXPECT_EQ(bike->fuelLevel, coasting);
}

TEST_F(BicycleControllerTest, FuelNeverDrainsBelowEmpty) {
    Pedal(5.0f);
    // Far less than a second of riding uses, about 0.0006 or more at 60 rpm and up, so the level
    // would go negative if it were not stopped at zero.
    bike->fuelLevel = 1e-5f;
    RunSeconds(1.0f);
    EXPECT_EQ(bike->fuelLevel, 0.0f);
    // An empty tank does not stop the bicycle.
    EXPECT_GT(bike->ForwardSpeed(), 0.9f * kCruise);
}

TEST_F(BicycleControllerTest, AHeldBicycleNeitherMovesNorDrains) {
    // A kinematic body is not moved by forces, so the pedalling input that follows has nothing to
    // act on.
    Body().SetKinematic(true);
    Pedal(2.0f);
    EXPECT_EQ(bike->Cadence(), 0.0f);
    EXPECT_EQ(bike->fuelLevel, 1.0f);
    // Subtracting the position's own height leaves just the horizontal distance from the origin.
    EXPECT_LT(glm::length(Position() - engine::Vec3(0.0f, Position().y, 0.0f)), 1e-3f);
    Body().SetKinematic(false);
    Pedal(2.0f);
    EXPECT_GT(bike->ForwardSpeed(), 2.0f);
}

TEST_F(BicycleControllerTest, ASwitchedOffBicycleStopsPedallingAndRollsOut) {
    Pedal(4.0f);
    // The forward input from Pedal is still set, so the cadence has to drop because the component
    // is off, not because the input went away.
    bike->SetEnabled(false);
    RunSeconds(1.0f);
    EXPECT_EQ(bike->Cadence(), 0.0f);
    const float rolling = bike->ForwardSpeed();
    EXPECT_LT(rolling, 0.95f * kCruise);
    RunSeconds(3.0f);
    EXPECT_LT(bike->ForwardSpeed(), rolling);
}

TEST_F(BicycleControllerTest, OutOfRangeInputsAreClamped) {
    bike->forwardInput = 5.0f;
    bike->steerInput = std::nanf("");
    RunSeconds(0.1f);
    // The public field itself is corrected, so other code reading it sees the value in use.
    EXPECT_EQ(bike->forwardInput, 1.0f);
    // NaN has no nearest limit to be clamped to, so it becomes neutral steering.
    EXPECT_EQ(bike->steerInput, 0.0f);
}

// One invalid field: its name as it appears in the log, how to spoil it, and how to tell that a
// usable value took its place.
struct BadDesc {
    const char* field;
    std::function<void(BicycleDesc&)> spoil;
    std::function<bool(const BicycleDesc&)> keptDefault;
};
void PrintTo(const BadDesc& c, std::ostream* os) { *os << c.field; }

// Needs just the runtime, not the ground and bicycle of BikeFixture, because the description is
// checked as the controller is constructed.
class BicycleDescTest : public testsupport::RuntimeFixture, public ::testing::WithParamInterface<BadDesc> {};

TEST_P(BicycleDescTest, BadFieldLogsOneLineAndKeepsTheDefault) {
    BicycleDesc desc;
    GetParam().spoil(desc);
    engine::Log::Clear();
    BicycleController controller(desc);
    int lines = 0;
    for (const engine::LogLine& l : engine::Log::Snapshot()) lines += l.level == engine::LogLevel::Error ? 1 : 0;
    // Exactly one line: a bad field must not set off complaints about others that depend on it.
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(engine::Log::Contains(std::string("BicycleDesc.") + GetParam().field));
    EXPECT_TRUE(GetParam().keptDefault(controller.Desc()));
}

// Most fields return to their own default, but two are tied to a neighbour: a boost below cruise
// becomes the cruising speed, and a minimum lock above the maximum becomes the maximum. For
// frontWheel, one NaN component replaces the whole vector.
INSTANTIATE_TEST_SUITE_P(
    Fields, BicycleDescTest,
    ::testing::Values(
        BadDesc{"mass", [](BicycleDesc& d) { d.mass = -3.0f; }, [](const BicycleDesc& d) { return d.mass == BicycleDesc{}.mass; }},
        BadDesc{"wheelRadius", [](BicycleDesc& d) { d.wheelRadius = 0.0f; },
                [](const BicycleDesc& d) { return d.wheelRadius == BicycleDesc{}.wheelRadius; }},
        BadDesc{"frontWheel", [](BicycleDesc& d) { d.frontWheel.x = std::nanf(""); },
                [](const BicycleDesc& d) { return d.frontWheel == BicycleDesc{}.frontWheel; }},
        BadDesc{"boostSpeed", [](BicycleDesc& d) { d.boostSpeed = 2.0f; },
                [](const BicycleDesc& d) { return d.boostSpeed == d.cruiseSpeed; }},
        BadDesc{"minSteerDegrees", [](BicycleDesc& d) { d.minSteerDegrees = 50.0f; },
                [](const BicycleDesc& d) { return d.minSteerDegrees == d.maxSteerDegrees; }},
        BadDesc{"cornerSpeed", [](BicycleDesc& d) { d.cornerSpeed = 0.0f; },
                [](const BicycleDesc& d) { return d.cornerSpeed == BicycleDesc{}.cornerSpeed; }},
        BadDesc{"gearCount", [](BicycleDesc& d) { d.gearCount = 0; },
                [](const BicycleDesc& d) { return d.gearCount == BicycleDesc{}.gearCount; }},
        BadDesc{"gearStep", [](BicycleDesc& d) { d.gearStep = 1.0f; },
                [](const BicycleDesc& d) { return d.gearStep == BicycleDesc{}.gearStep; }},
        BadDesc{"rollInfluence", [](BicycleDesc& d) { d.rollInfluence = 2.0f; },
                [](const BicycleDesc& d) { return d.rollInfluence == BicycleDesc{}.rollInfluence; }}),
    [](const ::testing::TestParamInfo<BadDesc>& p) { return std::string(p.param.field); });

TEST_F(BicycleControllerTest, KeepsWheelsAndBodyTheContentAlreadyGave) {
    engine::SceneObject& other = engine::SceneObject::Create("OwnWheels");
    // The body and wheels have to exist before AddTo is called, since the test is about the
    // controller adopting what it finds.
    other.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 90.0f});
    auto& vehicle = other.AddComponent<engine::RaycastVehicle>();
    vehicle.AddWheel(engine::WheelDesc{.connectionPoint = {0, 0.5f, 1}});
    vehicle.AddWheel(engine::WheelDesc{.connectionPoint = {-0.5f, 0.5f, -1}});
    vehicle.AddWheel(engine::WheelDesc{.connectionPoint = {0.5f, 0.5f, -1}});
    BicycleController& c = BicycleController::AddTo(other);
    EXPECT_EQ(c.Vehicle(), &vehicle);
    // Still three: the controller must not add its own set to wheels that are already there.
    EXPECT_EQ(vehicle.WheelCount(), 3);
    EXPECT_FLOAT_EQ(c.Body()->Mass(), 90.0f);
}

TEST_F(BicycleControllerTest, WheelVisualsFollowTheirWheels) {
    engine::SceneObject& front = engine::SceneObject::Create("FrontWheelVisual");
    // A single visual for three wheels; entries go by wheel index, so this one follows the front
    // wheel.
    bike->wheelVisuals = {&front};
    Pedal(2.0f);
    const engine::WheelState state = bike->Vehicle()->GetWheelState(0);
    EXPECT_LT(glm::length(front.transform.Position() - state.position), 1e-3f);
    EXPECT_GT(front.transform.Position().z, Position().z);  // the front wheel is ahead of the origin
}

}  // namespace
}  // namespace biketest
