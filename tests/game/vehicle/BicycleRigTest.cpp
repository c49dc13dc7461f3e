#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/BikeComponents.h"
#include "game/vehicle/CarControl.h"
#include "game/vehicle/Padel.h"
#include "packages/traffic/TrafficVehicle.h"
#include "tests/packages/bike_physics/BikeFixture.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using packages::traffic::TrafficVehicle;
using packages::traffic::VehicleStatus;

// Signed degrees the object turned about its own x axis between two local rotations.
float TurnAboutX(engine::Quat before, engine::Quat after) {
    const engine::Quat delta = glm::inverse(before) * after;
    return glm::degrees(2.0f * std::atan2(delta.x, delta.w));
}

// ---- Padel ----

class PadelTest : public biketest::BikeFixture {
protected:
    void SetUp() override {
        BikeFixture::SetUp();
        SceneObject& crank = bikeObject->CreateChild("Crank");
        padel = crank.AddComponent<game::Padel>();
        padel->linkToBike = *bike;
        padel->pedalLeft = crank.CreateChild("PedalLeft");
        padel->pedalRight = crank.CreateChild("PedalRight");
    }
    struct Turns {
        float crank, right, left, speed;
    };
    // One physics step: how far the crank and pedals turned, and the speed read for it.
    Turns OneStep() {
        const engine::Quat c = padel->Object().transform.LocalRotation();
        const engine::Quat r = padel->pedalRight->transform.LocalRotation();
        const engine::Quat l = padel->pedalLeft->transform.LocalRotation();
        const float speed = bike->Speed();
        Frames(1, 0.02f);
        return {TurnAboutX(c, padel->Object().transform.LocalRotation()),
                TurnAboutX(r, padel->pedalRight->transform.LocalRotation()),
                TurnAboutX(l, padel->pedalLeft->transform.LocalRotation()), speed};
    }
    Ref<game::Padel> padel;
};

TEST_F(PadelTest, PedallingForwardTurnsTheCrankBySpeedOverSixAndThePedalsStayLevel) {
    Pedal(2.0f);
    ASSERT_GT(bike->CurrentGear(), 0);
    const Turns t = OneStep();
    ASSERT_GT(t.speed, 1.0f);
    EXPECT_NEAR(t.crank, t.speed / 6.0f, 0.05f);
    EXPECT_NEAR(t.right, t.speed / 6.0f, 0.05f);
    EXPECT_NEAR(t.left, -t.speed / 6.0f, 0.05f);
}

TEST_F(PadelTest, RollingBackTurnsTheCrankBackwardAtHalfTheSpeed) {
    bike->forwardInput = 0.0f;
    bike->backwardInput = 1.0f;
    RunSeconds(2.0f);
    ASSERT_LE(bike->CurrentGear(), 0);
    const Turns t = OneStep();
    ASSERT_GT(t.speed, 0.5f);
    EXPECT_NEAR(t.crank, -0.5f * t.speed, 0.1f);
    EXPECT_NEAR(t.right, -0.5f * t.speed, 0.1f);
    EXPECT_NEAR(t.left, 0.5f * t.speed, 0.1f);
}

TEST_F(PadelTest, StandingStillNothingTurns) {
    bike->forwardInput = bike->backwardInput = 0.0f;
    Body().SetKinematic(true);  // held still: its speed reads exactly 0
    Frames(2, 0.02f);
    ASSERT_EQ(bike->Speed(), 0.0f);
    const Turns t = OneStep();
    EXPECT_EQ(t.crank, 0.0f);
    EXPECT_EQ(t.right, 0.0f);
    EXPECT_EQ(t.left, 0.0f);
}

// ---- BikeComponents ----

class BikeRiderTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneObject& bikeRoot = SceneObject::Create("TrafficBike");
        bikeRoot.transform.SetPosition(Vec3(0.0f, 0.0f, 0.0f));
        vehicle = bikeRoot.AddComponent<TrafficVehicle>();
        vehicle->status = VehicleStatus::Player;  // no AI route to look for
        vehicle->bicycle = true;
        SceneObject& r = bikeRoot.CreateChild("Rider");
        r.transform.SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
        rider = r;
        // The hips carry the knock-back; the arm is a second limb of the rag doll.
        hips = r.AddComponent<engine::Rigidbody>(engine::BodyDesc{.useGravity = false, .isKinematic = true});
        r.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(0.4f)}).SetEnabled(false);
        SceneObject& arm = r.CreateChild("Arm");
        arm.transform.SetLocalPosition(Vec3(0.5f, 0.0f, 0.0f));
        armBody = arm.AddComponent<engine::Rigidbody>(engine::BodyDesc{.useGravity = false, .isKinematic = true});
        armCollider = arm.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(0.2f)});
        armCollider->SetEnabled(false);
        voice = r.AddComponent<engine::AudioSource>();
        components = bikeRoot.AddComponent<game::BikeComponents>();
        components->driver = r;
        components->forcePoint = hips;
        components->deathSoundClips = {engine::MakeClip("Ouch", std::vector<float>(44100, 0.1f)),
                                       engine::MakeClip("Argh", std::vector<float>(44100, 0.1f))};
        Frames(1);
    }
    Ref<TrafficVehicle> vehicle;
    Ref<SceneObject> rider;
    Ref<engine::Rigidbody> hips, armBody;
    Ref<engine::Collider> armCollider;
    Ref<engine::AudioSource> voice;
    Ref<game::BikeComponents> components;
};

TEST_F(BikeRiderTest, WhileDrivingTheRiderStaysOn) {
    Frames(10);
    EXPECT_TRUE(components->driver);
    EXPECT_TRUE(hips->IsKinematic());
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(BikeRiderTest, TheRiderFallsOnceAsARagDollKnockedBackAndGoesTenSecondsLater) {
    components->driving = false;
    Frames(1);
    EXPECT_FALSE(components->driver) << "forgotten, so it happens once";
    EXPECT_EQ(rider->transform.Parent(), nullptr) << "detached from the bicycle";
    EXPECT_FALSE(hips->IsKinematic());
    EXPECT_FALSE(armBody->IsKinematic());
    EXPECT_TRUE(armCollider->Enabled());
    EXPECT_TRUE(voice->IsPlaying());
    ASSERT_TRUE(voice->Clip());
    EXPECT_TRUE(voice->Clip()->Name() == "Ouch" || voice->Clip()->Name() == "Argh");
    Frames(1, 0.02f);
    EXPECT_NEAR(hips->Velocity().z, -40.0f, 1.0f) << "backward along the hips' facing";

    // A second frame with driving still false does nothing more.
    hips->SetVelocity(Vec3(0.0f));
    voice->Stop();
    Frames(3, 0.02f);
    EXPECT_LT(glm::length(hips->Velocity()), 1.0f);
    EXPECT_FALSE(voice->IsPlaying());

    RunSeconds(9.5f);
    EXPECT_TRUE(rider);
    RunSeconds(0.7f);
    EXPECT_FALSE(rider) << "gone 10 s after the fall";
}

TEST_F(BikeRiderTest, AnEmptyBicycleThatIsOnThrowsItsRiderSilently) {
    vehicle->status = VehicleStatus::EmptyOn;
    components->driving = false;
    Frames(1);
    EXPECT_FALSE(components->driver);
    EXPECT_FALSE(hips->IsKinematic());
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(BikeRiderTest, BeingKnockedOffByTheTrafficPackageThrowsTheRider) {
    ASSERT_TRUE(vehicle->onKnockedOff);
    vehicle->onKnockedOff();
    Frames(1);
    EXPECT_FALSE(components->driver);
    EXPECT_FALSE(hips->IsKinematic());
}

// ---- CarControl ----

class CarControlTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneObject& c = SceneObject::Create("Car");
        car = c.AddComponent<TrafficVehicle>();
        car->status = VehicleStatus::Player;
        control = c.AddComponent<game::CarControl>();
        Frames(1);
    }
    void Axes(float vertical, float horizontal) {
        Rt().input.SetVirtualAxis("Vertical", vertical);
        Rt().input.SetVirtualAxis("Horizontal", horizontal);
    }
    Ref<TrafficVehicle> car;
    Ref<game::CarControl> control;
};

TEST_F(CarControlTest, FindsTheCarOnItsObject) { EXPECT_EQ(control->m_Car, car); }

TEST_F(CarControlTest, VerticalAcceleratesAndBrakesHorizontalSteersJumpHandBrakes) {
    Axes(1.0f, 0.0f);
    RunSeconds(1.0f);
    const float cruising = car->Speed();
    EXPECT_GT(cruising, 3.0f);
    EXPECT_NEAR(car->Object().transform.Position().z, 2.5f, 0.8f) << "straight ahead";

    Axes(1.0f, 1.0f);
    RunSeconds(1.0f);
    EXPECT_GT(car->Object().transform.Position().x, 0.3f) << "turned right";

    // Back to straight and cruising; then a foot brake (negative vertical) against rolling and hand brake.
    Axes(0.0f, 0.0f);
    RunSeconds(0.3f);
    const float rollingFrom = car->Speed();
    RunSeconds(0.3f);
    const float rollingLoss = rollingFrom - car->Speed();
    Rt().input.PressKey("space");
    const float handFrom = car->Speed();
    RunSeconds(0.3f);
    const float handLoss = handFrom - car->Speed();
    Rt().input.ReleaseKey("space");
    EXPECT_GT(handLoss, rollingLoss + 1.0f);

    Axes(-1.0f, 0.0f);
    RunSeconds(3.0f);
    EXPECT_LT(car->Speed(), 0.0f) << "held past a stop, the foot brake reverses";
}

}  // namespace
