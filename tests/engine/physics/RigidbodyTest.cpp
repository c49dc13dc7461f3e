/*
 * Runs rigid bodies through fixed physics steps of 0.02 s and compares speed, position, rotation
 * and sleep state with values worked out by hand. A test builds its bodies, often through the
 * shared ball helper, gives them velocities or forces and then calls Steps, which carries those
 * inputs into the simulation and the resulting pose back to the transform. Expected numbers
 * therefore hang on the step count: 50 steps are one second. Later tests turn to colliders and
 * bodies on child objects, the centre of mass and settings that are refused.
 */
#include <cmath>
#include <string>

#include "engine/math/MathUtil.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::BodyConstraints;
using engine::BodyDesc;
using engine::BoxCollider;
using engine::ForceMode;
using engine::Quat;
using engine::Rigidbody;
using engine::SceneObject;
using engine::SphereCollider;
using engine::SphereColliderDesc;
using engine::Vec3;
using physicstest::PhysicsFixture;

namespace {

class RigidbodyTest : public PhysicsFixture {
protected:
    // A 2 kg ball of radius 0.5 m in empty space: moment of inertia 0.4 m r^2 = 0.2.
    Rigidbody& Ball(BodyDesc desc = BodyDesc{.mass = 2.0f, .angularDrag = 0.0f, .useGravity = false}) {
        // A desc passed in replaces the default one whole: fields it does not name take BodyDesc's
        // own defaults, gravity on among them, not the 2 kg and zero angular drag given above.
        SceneObject& o = SceneObject::Create("Ball");
        o.AddComponent<SphereCollider>(SphereColliderDesc{.radius = 0.5f});
        return o.AddComponent<Rigidbody>(desc);
    }
};

struct ModeCase {
    const char* name;
    ForceMode mode;
    float linear;   // x velocity after one step from a push of 4 along x
    float angular;  // y turn rate after one step from a twist of 1 about y
};

class RigidbodyModeTest : public RigidbodyTest, public ::testing::WithParamInterface<ModeCase> {};

// Force and Acceleration are spread over the step's 0.02 s while Impulse and VelocityChange act
// whole; Force and Impulse are also divided by mass or inertia. The speeds can be compared again
// three steps later because the ball has no gravity, drag or angular drag.
TEST_P(RigidbodyModeTest, PushAndTwistChangeVelocityAsTheModeSays) {
    const ModeCase& c = GetParam();
    Rigidbody& ball = Ball();
    Steps(1);
    ball.AddForce(Vec3(4.0f, 0.0f, 0.0f), c.mode);
    ball.AddTorque(Vec3(0.0f, 1.0f, 0.0f), c.mode);
    Steps(1);
    EXPECT_NEAR(ball.Velocity().x, c.linear, 1e-4f);
    EXPECT_NEAR(ball.AngularVelocity().y, c.angular, 1e-3f);
    // Forces count for one step only; nothing more is added afterwards.
    Steps(3);
    EXPECT_NEAR(ball.Velocity().x, c.linear, 1e-4f);
    EXPECT_NEAR(ball.AngularVelocity().y, c.angular, 1e-3f);
}

// For 2 kg and inertia 0.2, Force gives 0.04 m/s and 0.1 rad/s, Acceleration 0.08 and 0.02,
// Impulse 2 and 5, VelocityChange 4 and 1. No two modes share a result, so a mix-up shows.
INSTANTIATE_TEST_SUITE_P(Modes, RigidbodyModeTest,
                         ::testing::Values(ModeCase{"Force", ForceMode::Force, 4.0f / 2.0f * 0.02f,
                                                    1.0f / 0.2f * 0.02f},
                                           ModeCase{"Acceleration", ForceMode::Acceleration, 4.0f * 0.02f, 0.02f},
                                           ModeCase{"Impulse", ForceMode::Impulse, 4.0f / 2.0f, 1.0f / 0.2f},
                                           ModeCase{"VelocityChange", ForceMode::VelocityChange, 4.0f, 1.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RigidbodyTest, ForceAddedInAPhysicsStepCallActsForThatStepOnly) {
    Rigidbody& ball = Ball();
    struct Pusher : engine::Behaviour {
        Rigidbody* body = nullptr;
        int left = 1;
        void FixedUpdate() override {
            // The old value of left is tested, so the first call sees 1 and pushes while later
            // ones see 0 or less. 100 N on 2 kg for 0.02 s is 1 m/s; a force that lingered over
            // the ten steps would give 10.
            if (left-- > 0) body->AddForce(Vec3(0.0f, 0.0f, 100.0f));
        }
    };
    // The pointer is null until this assignment, which therefore has to come before the first step
    // calls FixedUpdate.
    ball.Object().AddComponent<Pusher>().body = &ball;
    Steps(10);
    EXPECT_NEAR(ball.Velocity().z, 100.0f / 2.0f * 0.02f, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyHoldsStillUnderForcesAndGravity) {
    Rigidbody& body = Ball(BodyDesc{.isKinematic = true});
    body.Object().transform.SetPosition(Vec3(1.0f, 2.0f, 3.0f));
    for (ForceMode mode : {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange}) {
        body.AddForce(Vec3(50.0f, 50.0f, 0.0f), mode);
        body.AddTorque(Vec3(0.0f, 50.0f, 0.0f), mode);
        // The point is 1 m above the body's origin, so this push would also turn a dynamic body.
        body.AddForceAtPosition(Vec3(0.0f, 0.0f, 50.0f), Vec3(1.0f, 3.0f, 3.0f), mode);
    }
    body.SetVelocity(Vec3(9.0f));
    Steps(20);
    EXPECT_TRUE(engine::ApproximatelyEqual(body.Object().transform.Position(), Vec3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(body.Velocity(), Vec3(0.0f));
    EXPECT_EQ(body.AngularVelocity(), Vec3(0.0f));
    // It follows its transform instead, taking the speed of the move.
    body.Object().transform.Translate(Vec3(0.0f, 0.0f, 0.1f));
    Steps(1);
    EXPECT_TRUE(engine::ApproximatelyEqual(body.Position(), Vec3(1.0f, 2.0f, 3.1f)));
    EXPECT_NEAR(body.Velocity().z, 5.0f, 1e-3f);
}

// Fifty steps each add 9.81 * 0.02 to the speed, 9.81 m/s in total. Speed is updated before
// position, so the fall is 9.81 * 0.0004 * (1 + ... + 50) = 5.00 m instead of 4.905 m, which the
// 0.15 m tolerance allows for.
TEST_F(RigidbodyTest, DynamicBodyFallsAndWritesItsPoseBack) {
    Rigidbody& body = Ball(BodyDesc{});
    Steps(50);  // one second
    const Vec3 p = body.Object().transform.Position();
    EXPECT_NEAR(p.y, -0.5f * 9.81f, 0.15f);  // the step's integration runs slightly ahead
    EXPECT_NEAR(body.Velocity().y, -9.81f, 1e-3f);
    EXPECT_TRUE(engine::ApproximatelyEqual(body.Position(), p));

    // Both calls are needed: without gravity alone the body would coast on at 9.81 m/s, about 2 m
    // in ten steps.
    body.SetUseGravity(false);
    body.SetVelocity(Vec3(0.0f));
    Steps(10);
    EXPECT_NEAR(body.Object().transform.Position().y, p.y, 1e-4f);
}

TEST_F(RigidbodyTest, TeleportsKeepTheSimulationInStep) {
    Rigidbody& body = Ball();
    body.SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
    Steps(5);
    // Through the transform: it moves and keeps its velocity.
    body.Object().transform.SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    Steps(1);
    EXPECT_NEAR(body.Position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-5f);
    // Through the body: at once, transform included.
    body.SetPosition(Vec3(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(body.Object().transform.Position(), Vec3(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(body.Position(), Vec3(0.0f, 5.0f, 0.0f));
    // MovePosition: during the next step.
    body.SetVelocity(Vec3(0.0f));
    // The velocity was cleared first so that no drift mixes with the move. Until the step runs,
    // the transform still reads y = 5.
    body.MovePosition(Vec3(0.0f, 7.0f, 0.0f));
    EXPECT_EQ(body.Object().transform.Position(), Vec3(0.0f, 5.0f, 0.0f));
    Steps(1);
    EXPECT_TRUE(engine::ApproximatelyEqual(body.Object().transform.Position(), Vec3(0.0f, 7.0f, 0.0f)));
    const Quat turned = engine::EulerDegrees(0.0f, 90.0f, 0.0f);
    body.MoveRotation(turned);
    Steps(1);
    EXPECT_TRUE(engine::ApproximatelyEqual(body.Object().transform.Rotation(), turned));
}

// A drag of 1 over one second divides the speed by e: 10 becomes 3.679. Simply taking off 2 % per
// step would give 10 * 0.98^50 = 3.642, which the 1e-3 tolerance rejects.
TEST_F(RigidbodyTest, DragSlowsExponentially) {
    Rigidbody& body = Ball(BodyDesc{.drag = 1.0f, .useGravity = false});
    body.SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
    Steps(50);
    EXPECT_NEAR(body.Velocity().x, 10.0f * std::exp(-1.0f), 1e-3f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxes) {
    Rigidbody& body = Ball(BodyDesc{
        .constraints = BodyConstraints{.freezePosition = {false, true, false}, .freezeRotation = {true, true, true}}});
    // VelocityChange gives 10 m/s whatever the mass, so 25 steps, half a second, cover 5 m.
    // Gravity is on by default and would drop an unfrozen body by more than a metre.
    body.AddForce(Vec3(10.0f, 0.0f, 0.0f), ForceMode::VelocityChange);
    body.AddTorque(Vec3(5.0f, 5.0f, 5.0f), ForceMode::VelocityChange);
    Steps(25);
    EXPECT_NEAR(body.Object().transform.Position().y, 0.0f, 1e-6f) << "gravity cannot pull along a frozen axis";
    EXPECT_NEAR(body.Object().transform.Position().x, 5.0f, 1e-3f);
    EXPECT_EQ(body.AngularVelocity(), Vec3(0.0f));
}

TEST_F(RigidbodyTest, SleepAndWake) {
    Rigidbody& body = Ball();
    body.SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    const Vec3 before = body.Position();
    // Awake at 1 m/s, the ball would move 0.2 m in these steps.
    Steps(10);
    EXPECT_EQ(body.Position(), before);
    body.WakeUp();
    EXPECT_FALSE(body.IsSleeping());
    body.SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
    Steps(10);
    EXPECT_GT(body.Position().x, before.x);
}

TEST_F(RigidbodyTest, ComesBackAtRestAfterDeactivation) {
    Rigidbody& body = Ball();
    body.SetVelocity(Vec3(3.0f, 0.0f, 0.0f));
    Steps(5);
    // Leaving the simulation drops the velocity at once, before another step. Had the 3 m/s been
    // kept, the body would drift 0.3 m from its new place in the last five steps.
    body.Object().SetActive(false);
    EXPECT_FALSE(body.InSimulation());
    EXPECT_EQ(body.Velocity(), Vec3(0.0f));
    body.Object().transform.SetPosition(Vec3(0.0f, 0.0f, 20.0f));
    Steps(5);
    body.Object().SetActive(true);
    Steps(5);
    EXPECT_EQ(body.Object().transform.Position(), Vec3(0.0f, 0.0f, 20.0f));
    EXPECT_EQ(body.Velocity(), Vec3(0.0f));
}

TEST_F(RigidbodyTest, ChildCollidersMoveWithTheNearestBody) {
    Ground();
    SceneObject& cart = SceneObject::Create("Cart");
    cart.transform.SetPosition(Vec3(0.0f, 3.0f, 0.0f));
    Rigidbody& body = AddBody(cart);
    SceneObject& wheel = cart.CreateChild("Wheel");
    wheel.transform.SetLocalPosition(Vec3(0.0f, -1.0f, 0.0f));
    // 1 m down plus the 0.5 m radius puts the wheel's lowest point 1.5 m below the cart's origin,
    // the height checked after landing.
    auto& wheelCollider = wheel.AddComponent<SphereCollider>(SphereColliderDesc{.radius = 0.5f});
    // A loose static box is picked up later.
    SceneObject& loose = BoxObject("Loose", Vec3(5.0f, 2.0f, 0.0f));
    EXPECT_EQ(loose.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    Steps(100);
    // The cart rests on its wheel: origin 1.5 m above the ground.
    EXPECT_NEAR(cart.transform.Position().y, 1.5f, 0.05f);
    EXPECT_EQ(wheelCollider.AttachedRigidbody(), &body);

    loose.transform.SetParent(&cart.transform);
    Steps(1);
    EXPECT_EQ(loose.GetComponent<BoxCollider>()->AttachedRigidbody(), &body);
    body.SetPosition(Vec3(0.0f, 10.0f, 0.0f));
    Steps(1);
    EXPECT_GT(loose.transform.Position().y, 10.0f) << "the box moves with the cart now";

    // A body of its own on the child takes it over.
    Rigidbody& own = AddBody(wheel);
    Steps(1);
    EXPECT_EQ(wheelCollider.AttachedRigidbody(), &own);
}

// A rag doll's bones are bodies nested under bodies; writing poses back must not let a
// parent's write drag its child away from where the simulation has it.
TEST_F(RigidbodyTest, NestedBodiesKeepTheirOwnPoses) {
    SceneObject& hips = BoxObject("Hips", Vec3(0.0f, 10.0f, 0.0f));
    SceneObject& leg = hips.CreateChild("Leg");
    leg.transform.SetLocalPosition(Vec3(3.0f, -2.0f, 0.0f));
    leg.AddComponent<BoxCollider>();
    Rigidbody& legBody = AddBody(leg);  // made before the parent's, so it comes first
    Rigidbody& hipsBody = AddBody(hips, BodyDesc{.useGravity = false});
    // The hips move 0.04 m per step along z. With the leg's pose written first, the later write to
    // its parent would shift the leg by that much unless its world pose is preserved.
    hipsBody.SetVelocity(Vec3(0.0f, 0.0f, 2.0f));
    Steps(50);
    EXPECT_TRUE(engine::ApproximatelyEqual(leg.transform.Position(), legBody.Position()));
    EXPECT_NEAR(leg.transform.Position().z, 0.0f, 1e-4f) << "the leg does not ride along with the hips";
    EXPECT_NEAR(leg.transform.Position().y, 8.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(hips.transform.Position().z, 2.0f, 1e-3f);
}

// Turned 90 degrees about y, the local offset (0, -0.4, 0.5) becomes (0.5, -0.4, 0), so the centre
// lies at (1.5, 1.6, 3). Bullet places a body by its centre of mass, so the offset must be taken
// off again for the transform.
TEST_F(RigidbodyTest, CentreOfMassDoesNotMoveTheObject) {
    SceneObject& o = BoxObject("Boat", Vec3(1.0f, 2.0f, 3.0f));
    o.transform.SetRotation(engine::EulerDegrees(0.0f, 90.0f, 0.0f));
    Rigidbody& body = AddBody(o, BodyDesc{.useGravity = false, .centerOfMass = Vec3(0.0f, -0.4f, 0.5f)});
    Steps(2);
    EXPECT_TRUE(engine::ApproximatelyEqual(o.transform.Position(), Vec3(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(engine::ApproximatelyEqual(body.WorldCenterOfMass(), Vec3(1.5f, 1.6f, 3.0f)));
    body.SetCenterOfMass(Vec3(0.0f));
    Steps(2);
    EXPECT_TRUE(engine::ApproximatelyEqual(o.transform.Position(), Vec3(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(engine::ApproximatelyEqual(body.WorldCenterOfMass(), Vec3(1.0f, 2.0f, 3.0f)));
}

TEST_F(RigidbodyTest, BadSettingsLogAndKeepTheOldValue) {
    Rigidbody& body = Ball();
    // Counting starts here, so earlier error lines do not matter. The four refused calls add one
    // line apiece; the bad desc further down adds two, for mass and for drag.
    const int before = ErrorLines();
    body.SetMass(0.0f);
    body.SetMass(-3.0f);
    body.SetDrag(-1.0f);
    body.SetVelocity(Vec3(NAN, 0.0f, 0.0f));
    EXPECT_EQ(ErrorLines(), before + 4);
    EXPECT_EQ(body.Mass(), 2.0f);
    EXPECT_EQ(body.Drag(), 0.0f);
    EXPECT_TRUE(engine::Log::Contains("Rigidbody on \"Ball\": mass 0"));
    // A NaN that got into the body would survive stepping and fail the comparison, as NaN equals
    // nothing.
    Steps(2);
    EXPECT_EQ(body.Velocity(), Vec3(0.0f));

    SceneObject& o = SceneObject::Create("Bad");
    Rigidbody& bad = o.AddComponent<Rigidbody>(BodyDesc{.mass = -1.0f, .drag = -2.0f});
    EXPECT_EQ(bad.Mass(), 1.0f);
    EXPECT_EQ(bad.Drag(), 0.0f);
    EXPECT_EQ(ErrorLines(), before + 6);
}

}  // namespace
