/*
 * Drives vehicles with raycast wheels over flat ground and checks standing, speed, steering,
 * braking and their comings and goings in the simulation. Build makes the ground, chassis, body
 * and wheels; Drive sets the inputs of all wheels, and a run of steps then lets them act before
 * the state is read. The remaining tests add components out of order, switch the body or the
 * object off and on, or pass bad wheels.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/math/MathUtil.h"
#include "engine/physics/RaycastVehicle.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::BodyDesc;
using engine::BoxCollider;
using engine::BoxColliderDesc;
using engine::RaycastVehicle;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vec3;
using engine::WheelDesc;
using physicstest::PhysicsFixture;

namespace {

struct Layout {
    const char* name;
    std::vector<Vec3> wheels;  // connection points; z > 0 are steered front wheels
    float mass;
};

// Front wheels are listed first and rear wheels last; the layout test relies on this when it reads
// the last wheel as a driven one.
const Layout kCar{
    "Car",
    {Vec3(-0.8f, -0.2f, 1.4f), Vec3(0.8f, -0.2f, 1.4f), Vec3(-0.8f, -0.2f, -1.4f), Vec3(0.8f, -0.2f, -1.4f)},
    800.0f};
// One front wheel on the centre line, but two rear wheels like the car, so the force per driven
// wheel can be worked out the same way for both.
const Layout kCargoTrike{
    "CargoTrike", {Vec3(0.0f, -0.2f, 1.0f), Vec3(-0.6f, -0.2f, -0.8f), Vec3(0.6f, -0.2f, -0.8f)}, 250.0f};

class RaycastVehicleTest : public PhysicsFixture {
protected:
    RaycastVehicle& Build(const Layout& layout, Vec3 at = Vec3(0.0f, 1.0f, 0.0f)) {
        // Made anew on each call, so a test that builds two vehicles has two grounds in the same
        // place.
        Ground(400.0f);
        SceneObject& o = SceneObject::Create(layout.name);
        o.transform.SetPosition(at);
        o.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vec3(1.6f, 0.6f, 3.6f)});
        // The centre of mass is 0.3 m below the origin, and a lower one tips less in turns. The
        // object owns the body; body_ just points at the one built last.
        body_ = &o.AddComponent<Rigidbody>(BodyDesc{.mass = layout.mass, .centerOfMass = Vec3(0.0f, -0.3f, 0.0f)});
        RaycastVehicle& v = o.AddComponent<RaycastVehicle>();
        // AddWheel returns the wheel's index, or -1 when it refuses the description, so 0 or more
        // means it was taken.
        for (Vec3 p : layout.wheels)
            EXPECT_GE(v.AddWheel(WheelDesc{
                          .connectionPoint = p, .radius = 0.35f, .steered = p.z > 0.0f, .frictionSlip = 2.0f}),
                      0);
        return v;
    }
    // Rear wheels get the engine force, front wheels the steering, and all of them the brake. The
    // steered flag decides which is which, so a layout may have any number of wheels.
    void Drive(RaycastVehicle& v, float engine, float brake, float steering) {
        for (int i = 0; i < v.WheelCount(); ++i) {
            const bool front = v.Wheel(i).steered;
            v.SetEngineForce(i, front ? 0.0f : engine);
            v.SetBrake(i, brake);
            v.SetSteering(i, front ? steering : 0.0f);
        }
    }
    // Null until Build has run.
    Rigidbody* body_ = nullptr;
};

class RaycastVehicleLayoutTest : public RaycastVehicleTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(RaycastVehicleLayoutTest, StandsRollsForwardAndStopsUnderBrake) {
    RaycastVehicle& v = Build(GetParam());
    // 1.2 s for the drop onto the suspension to die out before the wheels are read.
    Steps(60);
    SceneObject& ground = *Rt().Find("Ground");
    for (int i = 0; i < v.WheelCount(); ++i) {
        const engine::WheelState w = v.GetWheelState(i);
        EXPECT_TRUE(w.grounded) << "wheel " << i;
        EXPECT_EQ(w.ground.Get(), ground.GetComponent<BoxCollider>());
        EXPECT_NEAR(w.contactPoint.y, 0.0f, 0.01f);
        EXPECT_NEAR(w.contactNormal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(w.position.y, 0.35f, 0.05f) << "the wheel's centre sits a radius above the ground";
    }
    EXPECT_NEAR(v.SpeedMetresPerSecond(), 0.0f, 0.05f);

    // Split over two rear wheels, the total is 0.6 of the weight whatever the mass. For the car
    // that is 0.6 * 800 * 9.81 / 2, about 2354 for each wheel.
    Drive(v, 0.6f * GetParam().mass * 9.81f / 2.0f, 0.0f, 0.0f);
    Steps(150);
    const float speed = v.SpeedMetresPerSecond();
    EXPECT_GT(speed, 3.0f);
    EXPECT_NEAR(v.SpeedKmh(), speed * 3.6f, 1e-3f);
    const Vec3 p = v.ObjectTransform().Position();
    EXPECT_GT(p.z, 4.0f);
    EXPECT_NEAR(p.x, 0.0f, 0.2f) << "no steering, no drift";
    EXPECT_GT(v.GetWheelState(v.WheelCount() - 1).spin, 1.0f) << "driven wheels roll";

    // The engine force goes back to 0 in the same call, so the brake does not work against it.
    Drive(v, 0.0f, GetParam().mass * 9.81f, 0.0f);
    Steps(200);
    // The speed is signed, so without abs a vehicle rolling backward would pass.
    EXPECT_LT(std::abs(v.SpeedMetresPerSecond()), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RaycastVehicleLayoutTest, ::testing::Values(kCar, kCargoTrike),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RaycastVehicleTest, SteeringTurnsRightAndNegativeForceReverses) {
    RaycastVehicle& v = Build(kCar);
    Steps(30);
    Drive(v, 2500.0f, 0.0f, 0.3f);
    Steps(150);
    EXPECT_GT(v.Forward().x, 0.2f) << "positive steering turns toward +X";
    EXPECT_GT(v.ObjectTransform().Position().x, 0.5f);

    // From here body_ belongs to the second car; the first one stays in the scene, 30 m to the
    // side of where this one starts.
    RaycastVehicle& back = Build(kCar, Vec3(30.0f, 1.0f, 0.0f));
    Steps(30);
    Drive(back, -2500.0f, 0.0f, 0.0f);
    Steps(100);
    // Negative speed means moving against the vehicle's own forward direction.
    EXPECT_LT(back.SpeedMetresPerSecond(), -1.0f);
    EXPECT_LT(back.ObjectTransform().Position().z, -1.0f);
}

TEST_F(RaycastVehicleTest, KinematicChassisHoldsStill) {
    RaycastVehicle& v = Build(kCar);
    Steps(30);
    const Vec3 before = v.ObjectTransform().Position();
    body_->SetKinematic(true);
    // The force is set while the chassis is kinematic and must not move it.
    Drive(v, 5000.0f, 0.0f, 0.0f);
    Steps(50);
    EXPECT_FALSE(v.InSimulation());
    EXPECT_TRUE(engine::ApproximatelyEqual(v.ObjectTransform().Position(), before));
    // Drive is not called again: the force set earlier has to survive the time out of the
    // simulation and push the car at least 0.5 m forward.
    body_->SetKinematic(false);
    Steps(50);
    EXPECT_TRUE(v.InSimulation());
    EXPECT_GT(v.ObjectTransform().Position().z, before.z + 0.5f);
}

TEST_F(RaycastVehicleTest, DrivesAgainAfterItsObjectWasSwitchedOff) {
    RaycastVehicle& v = Build(kCar);
    Steps(30);
    v.Object().SetActive(false);
    // Takes effect at once, before a step has run.
    EXPECT_FALSE(v.InSimulation());
    Steps(5);
    v.Object().SetActive(true);
    Drive(v, 2500.0f, 0.0f, 0.0f);
    Steps(100);
    EXPECT_TRUE(v.InSimulation());
    EXPECT_GT(v.SpeedMetresPerSecond(), 2.0f);
    EXPECT_TRUE(v.GetWheelState(0).grounded);
}

TEST_F(RaycastVehicleTest, WheelsAddedWhileDrivingTakePart) {
    Ground();
    SceneObject& o = SceneObject::Create("Cart");
    o.transform.SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    o.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vec3(1.0f, 0.4f, 2.0f)});
    RaycastVehicle& v = o.AddComponent<RaycastVehicle>();  // before its body: it waits for one
    o.AddComponent<Rigidbody>(BodyDesc{.mass = 100.0f});
    Steps(5);
    EXPECT_TRUE(v.InSimulation());
    // The vehicle is already in the simulation without wheels at this point, so each wheel has to
    // join it while it runs.
    for (Vec3 p : {Vec3(-0.5f, 0.0f, 0.8f), Vec3(0.5f, 0.0f, 0.8f), Vec3(-0.5f, 0.0f, -0.8f), Vec3(0.5f, 0.0f, -0.8f)})
        v.AddWheel(WheelDesc{.connectionPoint = p});
    Steps(60);
    EXPECT_TRUE(v.GetWheelState(0).grounded);
    // The chassis is 0.4 m high, so lying flat on the ground its centre would be at 0.2.
    EXPECT_GT(o.transform.Position().y, 0.4f) << "held up by its wheels";
}

TEST_F(RaycastVehicleTest, BadWheelsAndMissingBodyLogAndDoNothing) {
    Ground();
    SceneObject& o = SceneObject::Create("Wreck");
    RaycastVehicle& v = o.AddComponent<RaycastVehicle>();
    const int before = ErrorLines();
    // Each of these four descriptions spoils one field and leaves the rest at their defaults. Each
    // costs one error line and adds no wheel.
    EXPECT_EQ(v.AddWheel(WheelDesc{.radius = 0.0f}), -1);
    EXPECT_EQ(v.AddWheel(WheelDesc{.direction = Vec3(0.0f)}), -1);
    EXPECT_EQ(v.AddWheel(WheelDesc{.axle = Vec3(0.0f, 2.0f, 0.0f)}), -1);
    EXPECT_EQ(v.AddWheel(WheelDesc{.suspensionRestLength = -0.1f}), -1);
    EXPECT_EQ(v.WheelCount(), 0);
    EXPECT_EQ(ErrorLines(), before + 4);
    EXPECT_TRUE(engine::Log::Contains("RaycastVehicle on \"Wreck\": wheel radius is not above 0"));
    // The plain defaults are valid, so this becomes wheel 0 and the calls below have an index to
    // use.
    v.AddWheel(WheelDesc{});
    v.SetBrake(0, -5.0f);
    // The negative brake is refused and not stored, so the value is still 0.
    EXPECT_EQ(v.Brake(0), 0.0f);
    Steps(10);
    EXPECT_EQ(ErrorLines(), before + 6);  // the brake, and once: no body to drive
    EXPECT_TRUE(engine::Log::Contains("needs a Rigidbody on the same object"));
    EXPECT_FALSE(v.InSimulation());
    // Without a body the readings fall back to 0 and false, so callers can ask at any time.
    EXPECT_EQ(v.SpeedMetresPerSecond(), 0.0f);
    EXPECT_FALSE(v.GetWheelState(0).grounded);
}

// No wheels were added, so 0 is already past the end. EXPECT_DEATH runs its statement in a child
// process, which lets the second check follow the first.
TEST_F(RaycastVehicleTest, WheelIndexOutOfRangeIsAProgrammingError) {
    SceneObject& o = SceneObject::Create("Car");
    RaycastVehicle& v = o.AddComponent<RaycastVehicle>();
    EXPECT_DEATH(v.SetEngineForce(0, 100.0f), "wheel index out of range");
    EXPECT_DEATH((void)v.GetWheelState(-1), "wheel index out of range");
}

}  // namespace
