/*
 * Drives a car's nitro boost in simulated time and checks what it does to the gauge, the speed,
 * the camera and the race button. The fixture builds a level and a car that refer to each other,
 * then each test fills the gauge directly or through a pickup, starts a boost with a button call
 * or a trigger call, and runs frames. Results are read back from the scene objects and from the
 * static flag NitroClicked, which the button, the pickup and the pad all switch on. Trigger
 * callbacks are called by hand, so no test depends on the car driving into anything.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/MathUtil.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"
#include "game/vehicle/VehicleNitro1.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using game::VehicleNitro1;

// A floating body with nitro, and the level's gauge, buttons and camera.
class VehicleNitro1Test : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Level and car are assembled in one build, so their references to each other are set
        // before EndBuild brings them up together.
        Rt().BeginBuild();
        SceneObject& levelObject = SceneObject::Create("Level");
        level = levelObject.AddComponent<game::GameManagerScript>();
        gauge = levelObject.CreateChild("nitrobar").AddComponent<engine::Image>();
        gauge->SetFillAmount(0.0f);
        level->nitrobar = gauge;
        level->RACE = levelObject.CreateChild("RACE").AddComponent<engine::Button>();
        level->Nos = levelObject.CreateChild("Nos").AddComponent<engine::Button>();
        level->NosObj = levelObject.CreateChild("NosObj");
        SceneObject& cam = SceneObject::Create("Cam");
        camera = cam.AddComponent<engine::Camera>(engine::CameraDesc{.fieldOfView = 60.0f});
        level->Cam = cam;
        SceneObject& car = SceneObject::Create("Car");
        car.SetTag("Player");
        // Without gravity the body needs no floor, and the velocity checks are not mixed with a
        // fall.
        body = car.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 300.0f, .useGravity = false});
        car.AddComponent<engine::BoxCollider>();
        nitro = car.AddComponent<VehicleNitro1>();
        level->vehicleNitro = nitro;
        // The start angle equals the camera's own 60 degrees. The gap to 76 is 16 degrees, which
        // takes 0.4 s at 40 degrees a second.
        nitro->startLook = 60.0f;
        nitro->EndLook = 76.0f;
        nitro->Car1AfterBurner1 = car.CreateChild("Burner1");
        nitro->Car1AfterBurner2 = car.CreateChild("Burner2");
        nitro->nosparticles = car.CreateChild("NosParticles");
        nitro->nitroparticles = car.CreateChild("NitroParticles");
        // The effects start switched off, so finding one active later proves that the boost or
        // pickup turned it on.
        for (auto* o : {&nitro->Car1AfterBurner1, &nitro->Car1AfterBurner2, &nitro->nosparticles, &nitro->nitroparticles})
            (*o)->SetActive(false);
        vehicle = car;
        Rt().EndBuild();
        game::VehicleManagerScript::SelectedCar = car;
        Frames(1, 0.02f);
    }
    // The tag also serves as the object's name, and the returned collider is what a test hands to
    // OnTriggerEnter.
    engine::Collider& Pickup(const char* tag) {
        SceneObject& o = SceneObject::Create(tag);
        o.SetTag(tag);
        o.transform.SetPosition({100.0f, 0.0f, 0.0f});  // clear of the vehicle: only the call below meets it
        return o.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
    }
    // With 0.02 s a frame, 50 steps make one second and 10 make 0.2 s.
    void Steps(int n) { Frames(n, 0.02f); }

    engine::Ref<game::GameManagerScript> level;
    engine::Ref<engine::Image> gauge;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<VehicleNitro1> nitro;
    engine::Ref<SceneObject> vehicle;
};

TEST_F(VehicleNitro1Test, APickupFillsTheGaugeShowsTheButtonAndComesBackAfterASecondAndAHalf) {
    engine::Collider& can = Pickup("Nitor");
    nitro->OnTriggerEnter(can);
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 1.0f);
    EXPECT_TRUE(level->Nos->Object().ActiveSelf());
    EXPECT_TRUE(nitro->nitroparticles->ActiveSelf());
    EXPECT_FALSE(can.Object().ActiveSelf());
    // At 60 frames a second, 85 frames are about 1.42 s and the 10 that follow bring it to 1.58 s,
    // so the two checks lie either side of 1.5 s.
    Frames(85);
    EXPECT_FALSE(can.Object().ActiveSelf());
    Frames(10);
    EXPECT_TRUE(can.Object().ActiveSelf());
}

TEST_F(VehicleNitro1Test, HeldNitroDrainsAtThirtyFivePerCentASecondPushesAndLocksTheRaceButton) {
    gauge->SetFillAmount(1.0f);
    level->NosClick(true);
    EXPECT_TRUE(VehicleNitro1::NitroClicked);
    EXPECT_FALSE(level->RACE->interactable);
    EXPECT_TRUE(nitro->Car1AfterBurner1->ActiveSelf());
    EXPECT_TRUE(nitro->Car1AfterBurner2->ActiveSelf());
    EXPECT_TRUE(nitro->nosparticles->ActiveSelf());
    Steps(50);  // one second
    EXPECT_NEAR(gauge->FillAmount(), 0.65f, 0.01f);
    // The car started at rest, so one second of pushing gives about 10 units a second along its
    // nose.
    EXPECT_NEAR(glm::dot(body->Velocity(), vehicle->transform.Forward()), 10.0f, 0.5f);
    level->NosClick(false);
    EXPECT_TRUE(level->RACE->interactable);
    EXPECT_FALSE(nitro->Car1AfterBurner1->ActiveSelf());
    Steps(50);
    EXPECT_NEAR(gauge->FillAmount(), 0.65f, 0.01f) << "released, the gauge keeps what is left";
}

TEST_F(VehicleNitro1Test, AnEmptyGaugeSwitchesNitroOffInTheNextStepAndNeverGoesBelowZero) {
    // At 0.35 a second this lasts about 0.14 s, a little over seven steps, so ten steps run past
    // the empty point and would expose a negative fill.
    gauge->SetFillAmount(0.05f);
    // The button is shown by hand so that finding it hidden at the end is a real change.
    level->Nos->Object().SetActive(true);
    level->NosClick(true);
    Steps(10);
    EXPECT_GE(gauge->FillAmount(), 0.0f);
    Steps(2);
    EXPECT_FALSE(VehicleNitro1::NitroClicked);
    EXPECT_FALSE(level->Nos->Object().ActiveSelf());
    EXPECT_TRUE(level->RACE->interactable);
    EXPECT_GE(gauge->FillAmount(), 0.0f);
}

TEST_F(VehicleNitro1Test, AtTopSpeedNitroStillDrainsAndWidensTheViewButDoesNotPush) {
    // Half a second of pushing from rest would add about 5 units a second, far outside the 0.05
    // allowed below.
    body->SetVelocity(vehicle->transform.Forward() * 50.0f);
    gauge->SetFillAmount(1.0f);
    level->NosClick(true);
    Steps(25);
    EXPECT_NEAR(glm::length(body->Velocity()), 50.0f, 0.05f);
    EXPECT_NEAR(gauge->FillAmount(), 1.0f - 0.35f * 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 76.0f);
}

TEST_F(VehicleNitro1Test, TheViewWidensToItsNitroAngleAndNarrowsBackToItsBase) {
    gauge->SetFillAmount(1.0f);
    level->NosClick(true);
    Steps(10);  // 0.2 s at 40 degrees a second
    EXPECT_NEAR(camera->FieldOfView(), 68.0f, 0.1f);
    // The remaining 8 degrees need 0.2 s. Running 0.8 s also shows that the angle stops at its
    // limit instead of overshooting.
    Steps(40);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 76.0f);
    level->NosClick(false);
    Steps(10);
    EXPECT_NEAR(camera->FieldOfView(), 68.0f, 0.1f);
    Steps(40);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 60.0f);
}

TEST_F(VehicleNitro1Test, AnAutomaticTriggerBoostsWithoutTheFlamesAndStaysGone) {
    engine::Collider& trigger = Pickup("AutoNitro");
    nitro->OnTriggerEnter(trigger);
    EXPECT_TRUE(VehicleNitro1::NitroClicked);
    EXPECT_FALSE(nitro->Car1AfterBurner1->ActiveSelf());
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 1.0f);
    // Ten seconds is well beyond the 2.9 s a full gauge lasts and the 1.5 s after which an
    // ordinary pickup returns.
    Steps(500);
    EXPECT_FALSE(trigger.Object().ActiveSelf());
    EXPECT_FALSE(VehicleNitro1::NitroClicked) << "it runs until the gauge is empty";
}

TEST_F(VehicleNitro1Test, ABoostPadBoostsThreeSecondsLevelsTheNoseAndComesBackNineSecondsLater) {
    SceneObject& padObject = SceneObject::Create("Pad");
    auto& pad = padObject.AddComponent<game::AutoNitro>();
    gauge->SetFillAmount(1.0f);
    vehicle->transform.SetRotation(engine::EulerDegrees(-20.0f, 0.0f, 0.0f));
    // The physics body gets the same tilt as the transform, so both start from one pose.
    body->SetRotation(vehicle->transform.Rotation());
    pad.OnTriggerEnter(*vehicle->GetComponent<engine::Collider>());
    EXPECT_FALSE(level->NosObj->ActiveSelf());
    EXPECT_TRUE(VehicleNitro1::NitroClicked);
    EXPECT_TRUE(nitro->Car1AfterBurner1->ActiveSelf());
    RunSeconds(3.1f);
    EXPECT_FALSE(nitro->Car1AfterBurner1->ActiveSelf());
    EXPECT_TRUE(pad.movetoFinalPoint);
    RunSeconds(4.0f);
    // DeltaAngle measures across the wrap, so an angle of 359 counts as one degree from level.
    EXPECT_LT(std::abs(engine::DeltaAngle(0.0f, vehicle->transform.EulerAngles().x)), 3.0f) << "the nose is levelled";
    EXPECT_FALSE(padObject.ActiveSelf());
    EXPECT_FALSE(pad.movetoFinalPoint);
    // This makes 8.9 s since the pad was hit, and the next 0.2 s makes 9.1 s, so the nine seconds
    // count from the entry and not from the end of the boost.
    RunSeconds(1.8f);
    EXPECT_FALSE(padObject.ActiveSelf());
    RunSeconds(0.2f);
    EXPECT_TRUE(padObject.ActiveSelf());
}

}  // namespace
