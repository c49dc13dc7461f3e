/*
 * Checks the rotation, angle, interpolation and damping helpers against tables of worked values.
 * The expectations fix a convention that other code can rely on: degrees, x right, y up and z
 * forward, with pitch, yaw and roll about x, y and z. Comparison helpers at the top return an
 * AssertionResult, so a failure prints the values involved. They compare rotations as rotations
 * and angles modulo a full turn, because the same turn can be written in several ways.
 */
#include "engine/math/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

::testing::AssertionResult SameVec(Vec3 expected, Vec3 actual, float eps = 1e-5f) {
    // Each component has its own limit, so this is not a distance check. A NaN fails too, since no
    // comparison with NaN is true.
    const Vec3 d = glm::abs(expected - actual);
    if (d.x <= eps && d.y <= eps && d.z <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ") got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

::testing::AssertionResult SameRotation(Quat expected, Quat actual) {
    // A quaternion and its negation count as equal here, because they describe the same rotation.
    if (ApproximatelyEqual(expected, actual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << Angle(expected, actual) << " degrees";
}

::testing::AssertionResult SameAngles(Vec3 expected, Vec3 actual, float eps = 1e-3f) {
    // The difference is taken with DeltaAngle, so 359.9999 and 0 count as neighbours instead of
    // being a full turn apart.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(DeltaAngle(expected[i], actual[i])) > eps) {
            return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", "
                                                 << expected.z << ") got (" << actual.x << ", " << actual.y << ", "
                                                 << actual.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

const Vec3 kRight(1, 0, 0);
const Vec3 kUp(0, 1, 0);
const Vec3 kForward(0, 0, 1);

struct TurnCase {
    Vec3 euler;
    Vec3 vector;
    Vec3 expected;
};

// Pins the handedness and the order the three turns are applied in.
TEST(MathUtilEulerTest, TurnsVectorsTheConventionalWay) {
    // The rows with one angle fix the direction of each turn, and the last three fix the order for
    // each pair of turns. For (90, 90, 0), pitch takes forward to straight down, which yaw then
    // leaves alone; with yaw first, forward would end up at right.
    const std::vector<TurnCase> cases = {
        {{0, 90, 0}, kForward, kRight},                         // yaw right turns forward to right
        {{0, -90, 0}, kForward, -kRight},
        {{0, 90, 0}, kRight, -kForward},
        {{30, 0, 0}, kForward, {0, -0.5f, std::sqrt(3.0f) / 2}},  // pitch tips forward down
        {{0, 0, 90}, kUp, -kRight},                             // roll tips up toward left
        {{90, 90, 0}, kForward, -kUp},                          // pitch is applied before yaw
        {{0, 90, 90}, kUp, kForward},                           // roll is applied before yaw
        {{90, 0, 90}, kRight, kForward},                        // roll is applied before pitch
    };
    for (const TurnCase& c : cases) {
        EXPECT_TRUE(SameVec(c.expected, EulerDegrees(c.euler) * c.vector))
            << "euler (" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
    }
}

TEST(MathUtilEulerTest, ComposesAsYawThenPitchThenRoll) {
    const Quat qx = glm::angleAxis(glm::radians(20.0f), kRight);
    const Quat qy = glm::angleAxis(glm::radians(30.0f), kUp);
    const Quat qz = glm::angleAxis(glm::radians(40.0f), kForward);
    // A quaternion product applies its rightmost factor first, so qy * qx * qz rolls, then
    // pitches, then yaws. Three different non-zero angles keep a swapped order from passing by
    // luck.
    EXPECT_TRUE(SameRotation(qy * qx * qz, EulerDegrees(20, 30, 40)));
}

struct EulerCase {
    Vec3 in;
    Vec3 out;
};

TEST(MathUtilEulerTest, ToEulerGivesCanonicalAnglesOfTheSameRotation) {
    // Canonical pitch stays within 0..90 or 270..360, and a pitch of 100 becomes 80 with yaw and
    // roll turned by 180. Straight up or down, yaw and roll turn about the same line and merge
    // into yaw: at 90 they subtract (30 - 20 = 10), at 270 they add (30 + 20 = 50).
    const std::vector<EulerCase> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{45, 90, 0}, {45, 90, 0}},
        {{300, 200, 100}, {300, 200, 100}},
        {{80, 359, 1}, {80, 359, 1}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, 0, 270}, {0, 0, 270}},
        {{271, 5, 5}, {271, 5, 5}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{370, 720, -360}, {10, 0, 0}},
        {{100, 0, 0}, {80, 180, 180}},   // pitch past vertical flips yaw and roll
        {{90, 30, 0}, {90, 30, 0}},      // gimbal lock: roll 0, yaw carries the rest
        {{90, 30, 20}, {90, 10, 0}},
        {{270, 30, 20}, {270, 50, 0}},
        {{-90, 0, 45}, {270, 45, 0}},
    };
    for (const EulerCase& c : cases) {
        const Quat q = EulerDegrees(c.in);
        const Vec3 angles = ToEulerDegrees(q);
        EXPECT_TRUE(SameAngles(c.out, angles)) << "in (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
        // Converting back shows that the angles describe the original rotation and do not merely
        // match the table.
        EXPECT_TRUE(SameRotation(q, EulerDegrees(angles)));
    }
}

TEST(MathUtilEulerTest, RoundTripsEveryRotationIntoRange) {
    std::vector<float> pitches;
    for (float x = -180; x <= 180; x += 15) pitches.push_back(x);
    // These pitches lie just beside the vertical, where yaw and roll almost merge and rounding can
    // push a sine past 1.
    for (float x : {89.999f, 90.001f, 89.9f, -89.999f, 269.9999f}) pitches.push_back(x);
    for (float x : pitches) {
        for (float y = -170; y <= 360; y += 35) {
            for (float z = -170; z <= 360; z += 35) {
                const Quat q = EulerDegrees(x, y, z);
                const Vec3 angles = ToEulerDegrees(q);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(angles[i], 0.0f);
                    // The upper bound is strict: a tiny negative angle wrapped by adding 360 can
                    // round to exactly 360, which must not come out.
                    EXPECT_LT(angles[i], 360.0f);
                }
                EXPECT_TRUE(SameRotation(q, EulerDegrees(angles))) << x << " " << y << " " << z;
            }
        }
    }
}

// Negating a quaternion keeps its rotation, and scaling it by 3 must not disturb the angles
// either, so the conversion cannot count on unit length.
TEST(MathUtilEulerTest, ToEulerAcceptsUnnormalisedAndNegatedQuaternions) {
    const Quat q = EulerDegrees(10, 20, 30);
    EXPECT_TRUE(SameAngles({10, 20, 30}, ToEulerDegrees(-q)));
    EXPECT_TRUE(SameAngles({10, 20, 30}, ToEulerDegrees(q * 3.0f)));
    const Vec3 identity = ToEulerDegrees(glm::identity<Quat>());
    // The sign bit is read directly because -0 compares equal to 0, so an ordinary comparison
    // would let a negative zero through.
    EXPECT_FALSE(std::signbit(identity.x) || std::signbit(identity.y) || std::signbit(identity.z));
}

// The fields change meaning with the test: for DeltaAngle they are two angles, for Repeat they are
// the value and the length to wrap at.
struct AngleCase {
    float from;
    float to;
    float expected;
};

// Results lie above -180 and up to 180, so a half turn is positive in both directions. From 350 to
// 10 the raw -340 becomes 20, and from 0 to 181 the raw 181 becomes -179.
TEST(MathUtilAngleTest, DeltaAngleIsShortestSignedDifference) {
    const std::vector<AngleCase> cases = {
        {0, 90, 90},    {90, 0, -90},  {350, 10, 20},  {10, 350, -20},   {0, 180, 180},
        {180, 0, 180},  {0, -180, 180}, {720, 0, 0},   {0, 540, 180},   {-170, 170, -20},
        {0, 181, -179}, {0, 179, 179},  {-720, 45, 45}, {1e-4f, 0, -1e-4f},
    };
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(c.expected, DeltaAngle(c.from, c.to), 1e-4f) << c.from << " -> " << c.to;
    }
}

// The result takes no sign from the value: -0.5 with length 2 gives 1.5, where std::fmod would
// give -0.5. A length of zero or less gives 0.
TEST(MathUtilAngleTest, RepeatWrapsIntoHalfOpenRange) {
    const std::vector<AngleCase> cases = {
        // {t, length, expected}
        {-1, 360, 359}, {361, 360, 1}, {360, 360, 0}, {0, 360, 0}, {7.5f, 2.5f, 0}, {-0.5f, 2, 1.5f},
        {5, 0, 0}, {5, -1, 0},
    };
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(c.expected, Repeat(c.from, c.to), 1e-5f) << c.from << " mod " << c.to;
    }
    // Floats near 360 are about 3e-5 apart, so 360 - 1e-7 cannot be represented.
    EXPECT_LT(Repeat(-1e-7f, 360.0f), 360.0f);  // would round to 360 unchecked
}

// Lerp clamps its fraction, so 1.5 stops at the far end and -1 at the near one. InverseLerp also
// works on a falling range, (3 - 4) / (2 - 4) = 0.5, and gives 0 when both ends are equal instead
// of dividing by zero.
TEST(MathUtilScalarTest, LerpFamily) {
    EXPECT_FLOAT_EQ(3.0f, Lerp(2, 4, 0.5f));
    EXPECT_FLOAT_EQ(4.0f, Lerp(2, 4, 1.5f));
    EXPECT_FLOAT_EQ(2.0f, Lerp(2, 4, -1));
    EXPECT_FLOAT_EQ(0.5f, InverseLerp(2, 4, 3));
    EXPECT_FLOAT_EQ(0.5f, InverseLerp(4, 2, 3));
    EXPECT_FLOAT_EQ(1.0f, InverseLerp(2, 4, 10));
    EXPECT_FLOAT_EQ(0.0f, InverseLerp(2, 4, -10));
    EXPECT_FLOAT_EQ(0.0f, InverseLerp(2, 2, 5));
    EXPECT_FLOAT_EQ(0.0f, Clamp01(-0.1f));
    EXPECT_FLOAT_EQ(1.0f, Clamp01(1.1f));
    EXPECT_FLOAT_EQ(0.25f, Clamp01(0.25f));
}

// A negative step moves away from the target. The vector form steps along the line: (3, 4, 0) is 5
// away, so a step of 2 covers 2/5 of it and gives (1.2, 1.6, 0). Starting on the target leaves no
// direction to normalise and must return the target itself.
TEST(MathUtilScalarTest, MoveTowardsStopsAtTarget) {
    EXPECT_FLOAT_EQ(3.0f, MoveTowards(0, 10, 3));
    EXPECT_FLOAT_EQ(7.0f, MoveTowards(10, 0, 3));
    EXPECT_FLOAT_EQ(10.0f, MoveTowards(0, 10, 20));
    EXPECT_FLOAT_EQ(-1.0f, MoveTowards(0, 10, -1));
    EXPECT_TRUE(SameVec({1.2f, 1.6f, 0}, MoveTowards(Vec3(0), Vec3(3, 4, 0), 2)));
    EXPECT_TRUE(SameVec({3, 4, 0}, MoveTowards(Vec3(0), Vec3(3, 4, 0), 10)));
    EXPECT_TRUE(SameVec({3, 4, 0}, MoveTowards(Vec3(3, 4, 0), Vec3(3, 4, 0), 1)));
}

TEST(MathUtilScalarTest, ApproximatelyEqual) {
    // The limit holds per component: two errors of 0.9e-5 pass although together they are about
    // 1.27e-5 long.
    EXPECT_TRUE(ApproximatelyEqual(Vec3(1, 2, 3), Vec3(1 + 0.9e-5f, 2 - 0.9e-5f, 3)));
    EXPECT_FALSE(ApproximatelyEqual(Vec3(1, 2, 3), Vec3(1, 2, 3 + 2e-5f)));
    const Quat q = EulerDegrees(10, 20, 30);
    EXPECT_TRUE(ApproximatelyEqual(q, -q));  // the same rotation
    EXPECT_FALSE(ApproximatelyEqual(q, EulerDegrees(10, 20, 30.5f)));
    EXPECT_TRUE(ApproximatelyEqual(1.0f, 1.000005f));
    EXPECT_FALSE(ApproximatelyEqual(1.0f, 1.0001f));
    EXPECT_TRUE(ApproximatelyEqual(1.0f, 1.05f, 0.1f));
}

// The velocity is where the spring starts; most rows leave it at 0 and start from rest.
struct DampCase {
    float start;
    float target;
    float smoothTime;
    float deltaTime;
    float velocity = 0;
};

TEST(MathUtilSmoothDampTest, ConvergesWithoutOvershoot) {
    const std::vector<DampCase> cases = {
        {0, 10, 0.3f, 1.0f / 60}, {10, -5, 0.3f, 1.0f / 60}, {0, 1, 0.1f, 0.5f},  // step far longer than smoothTime
        {0, 1, 0.0f, 1.0f / 60},                                                  // smoothTime 0 still behaves
        {3, 3, 0.2f, 0.1f},
        {0, 1, 0.5f, 0.02f, 20},    // a spring this fast toward the target would swing past it
        {0, -1, 0.5f, 0.02f, -20},
    };
    for (const DampCase& c : cases) {
        float value = c.start;
        float velocity = c.velocity;
        // Multiplying by the direction lets one pair of checks cover rising and falling cases.
        // When start and target are equal, the two checks together force the value to stay exactly
        // where it is.
        const float direction = c.target >= c.start ? 1.0f : -1.0f;
        float previous = value;
        // Runs for four smooth times plus one second; the floor of 0.01 keeps the length sensible
        // when smoothTime is 0.
        for (float t = 0; t < 4 * std::max(c.smoothTime, 0.01f) + 1.0f; t += c.deltaTime) {
            // The velocity is updated in place and has to be handed back at each step, since it
            // carries the motion from one call to the next.
            value = SmoothDamp(value, c.target, velocity, c.smoothTime, c.deltaTime);
            ASSERT_LE((value - c.target) * direction, 0.0f) << "overshot from " << c.start;
            ASSERT_GE((value - previous) * direction, 0.0f) << "went back from " << c.start;
            previous = value;
        }
        // The tolerance grows with the distance covered: 0.015 for the run from 10 to -5.
        EXPECT_NEAR(c.target, value, 1e-3f * std::max(1.0f, std::abs(c.target - c.start)));
    }
}

TEST(MathUtilSmoothDampTest, ReachesMostOfTheWayInAboutSmoothTime) {
    float value = 0;
    float velocity = 0;
    for (int i = 0; i < 60; ++i) value = SmoothDamp(value, 1, velocity, 1.0f, 1.0f / 60);
    // A critically damped spring with omega = 2 / smoothTime: 1 - 3 e^-2 after one smoothTime.
    EXPECT_NEAR(1 - 3 * std::exp(-2.0f), value, 0.01f);
}

// Value and target coincide, so with a step of 0 a velocity worked out as distance over time would
// be 0 / 0. The incoming velocity has to survive unchanged.
TEST(MathUtilSmoothDampTest, ZeroStepChangesNothing) {
    float velocity = 2;
    EXPECT_FLOAT_EQ(5.0f, SmoothDamp(5, 5, velocity, 0.3f, 0));
    EXPECT_FLOAT_EQ(2.0f, velocity);
    Vec3 velocity3(1, 0, 0);
    EXPECT_TRUE(SameVec({1, 1, 1}, SmoothDamp(Vec3(1), Vec3(1), velocity3, 0.3f, 0)));
    EXPECT_TRUE(SameVec({1, 0, 0}, velocity3));
}

TEST(MathUtilSmoothDampTest, VectorFormConvergesAlongTheLine) {
    const Vec3 target(3, -4, 12);
    Vec3 value(0);
    Vec3 velocity = target * 20.0f;  // fast enough toward the target to swing past it unchecked
    for (int i = 0; i < 200; ++i) {
        value = SmoothDamp(value, target, velocity, 0.5f, 0.02f);
        // The dot product turns positive once the value passes the plane through the target square
        // to the path. As the target is 13 long, the limit allows an overshoot of under 1e-5.
        ASSERT_LE(glm::dot(value - target, target), 1e-4f) << "overshot at step " << i;
    }
    EXPECT_TRUE(SameVec(target, value, 1e-4f));
}

struct LookCase {
    Vec3 forward;
    Vec3 up;
    Quat expected;
};

TEST(MathUtilRotationTest, LookRotationTurnsForwardOntoDirection) {
    // Forward need not have unit length, as (0, 0, 5) shows, and up only settles the roll: with up
    // along right, the result rolls by -90.
    const std::vector<LookCase> cases = {
        {kRight, kUp, EulerDegrees(0, 90, 0)},
        {kForward, kUp, glm::identity<Quat>()},
        {-kForward, kUp, EulerDegrees(0, 180, 0)},
        {{0, -1, 1}, kUp, EulerDegrees(45, 0, 0)},
        {{0, 0, 5}, kRight, EulerDegrees(0, 0, -90)},
        {{1, 0, 1}, {0.5f, 2, 0.5f}, EulerDegrees(0, 45, 0)},  // up need not be square to forward
    };
    for (const LookCase& c : cases) {
        const Quat q = LookRotation(c.forward, c.up);
        EXPECT_TRUE(SameRotation(c.expected, q));
        EXPECT_TRUE(SameVec(glm::normalize(c.forward), q * kForward));
    }
}

// A zero direction gives the identity. Looking straight up or down leaves the roll open, so only
// unit length and the forward direction are checked there.
TEST(MathUtilRotationTest, LookRotationDegenerateInputsStayUsable) {
    EXPECT_TRUE(SameRotation(glm::identity<Quat>(), LookRotation(Vec3(0))));
    for (const Vec3 forward : {kUp, -kUp}) {
        const Quat q = LookRotation(forward);
        EXPECT_NEAR(1.0f, glm::length(q), 1e-5f);
        EXPECT_TRUE(SameVec(forward, q * kForward));
    }
}

TEST(MathUtilRotationTest, AngleBetweenRotations) {
    EXPECT_NEAR(90.0f, Angle(glm::identity<Quat>(), EulerDegrees(0, 90, 0)), 1e-4f);
    EXPECT_NEAR(20.0f, Angle(EulerDegrees(0, 350, 0), EulerDegrees(0, 10, 0)), 1e-4f);
    EXPECT_NEAR(0.0f, Angle(EulerDegrees(10, 20, 30), -EulerDegrees(10, 20, 30)), 1e-4f);
    EXPECT_NEAR(180.0f, Angle(glm::identity<Quat>(), EulerDegrees(180, 0, 0)), 1e-4f);
    // Small angles stay exact rather than collapsing to 0.
    EXPECT_NEAR(0.01f, Angle(glm::identity<Quat>(), EulerDegrees(0, 0.01f, 0)), 1e-5f);
}

// The short way from 350 to 50 is 60 degrees through 0, so a step of 30 ends at 20. A step beyond
// the gap stops on the target, and a negative one backs away, from 350 to 340.
TEST(MathUtilRotationTest, RotateTowardsStepsAlongShortestArc) {
    const Quat from = EulerDegrees(0, 350, 0);
    const Quat to = EulerDegrees(0, 50, 0);
    EXPECT_TRUE(SameRotation(EulerDegrees(0, 20, 0), RotateTowards(from, to, 30)));
    EXPECT_TRUE(SameRotation(to, RotateTowards(from, to, 200)));
    EXPECT_TRUE(SameRotation(from, RotateTowards(from, to, 0)));
    EXPECT_TRUE(SameRotation(to, RotateTowards(to, to, 5)));
    EXPECT_TRUE(SameRotation(EulerDegrees(0, 340, 0), RotateTowards(from, to, -10)));
}

// Positive means a yaw to the right, from forward towards right. For (-1, 5, 1) the result is
// about -78.9; flattening the vector onto the ground first would give -45.
TEST(MathUtilRotationTest, SignedAngleFollowsYawDirection) {
    EXPECT_NEAR(90.0f, SignedAngle(kForward, kRight, kUp), 1e-4f);
    EXPECT_NEAR(-90.0f, SignedAngle(kRight, kForward, kUp), 1e-4f);
    EXPECT_NEAR(-45.0f, SignedAngle(kForward, {-1, 0, 1}, kUp), 1e-4f);
    // The angle is between the vectors themselves; the axis only gives the sign.
    EXPECT_NEAR(-glm::degrees(std::acos(1 / std::sqrt(27.0f))), SignedAngle(kForward, {-1, 5, 1}, kUp), 1e-3f);
    // Opposite vectors have no preferred side, so the sign is left open.
    EXPECT_NEAR(180.0f, std::abs(SignedAngle(kForward, -kForward, kUp)), 1e-4f);
    // A zero vector has no direction and must give 0, not NaN.
    EXPECT_FLOAT_EQ(0.0f, SignedAngle(Vec3(0), kRight, kUp));
    // Matches the yaw: turning forward by SignedAngle about up lands on the target direction.
    const Vec3 to = glm::normalize(Vec3(-2, 0, -1));
    EXPECT_TRUE(SameVec(to, EulerDegrees(0, SignedAngle(kForward, to, kUp), 0) * kForward));
}

}  // namespace
}  // namespace engine
