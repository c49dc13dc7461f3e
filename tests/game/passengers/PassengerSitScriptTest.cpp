/*
 * Runs a passenger's pick-up, ride and drop in a small level, stepping the frames by hand. Build
 * makes the scene, and Park calls the box's stay handler frame by frame until the gauge is full.
 * From there the sequence runs on its own, and the tests let measured time pass before they look
 * at flags, parents and bodies. Box and seat share the chosen passenger, so the order is build,
 * park, then drop. The two pose tests at the end have their own runtime and call the inverse
 * kinematics handler directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/cameras/CameraFollow.h"
#include "game/passengers/PassengerSitScript.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::CharacterSittingScript;
using game::PassengerSitScript;

// One idle state and four flags that start false, with no transitions, so the tests read the flags
// themselves and not the motion they would cause. Passengers, the door and both pose tests use it,
// and each call gives a separate controller.
engine::AnimatorControllerRef PassengerBools() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->states.push_back({.name = "Idle"});
    c->defaultState = "Idle";
    for (const char* b : {"idletocar", "sitCar", "outofcar", "rightdoorout"}) c->bools.push_back({b, false});
    c->ikPass = true;
    return c;
}

// A level with its gauge and panels, a vehicle with its seat, a pick-up box with five
// passenger templates beside it, the follow camera, and the drop point's places.
class PassengerSitScriptTest : public testsupport::RuntimeFixture {
protected:
    // Objects and links are made between BeginBuild and EndBuild, so the scripts find their
    // references in place when the build ends. Without a door, seat->rightDoor stays empty.
    void Build(bool withDoor = true) {
        Rt().BeginBuild();
        SceneObject& levelObject = SceneObject::Create("Level");
        level = levelObject.AddComponent<game::GameManagerScript>();
        gauge = levelObject.CreateChild("ParkingBar").AddComponent<engine::Image>();
        gauge->SetFillAmount(0.0f);
        level->ParkingBar = gauge;
        level->Controls = levelObject.CreateChild("Controls");
        level->FadePanel = levelObject.CreateChild("FadePanel");
        // The panel and the fireworks start hidden, so finding them active later shows that the
        // sequence turned them on.
        level->FadePanel->SetActive(false);
        level->Fireworks = levelObject.CreateChild("Fireworks");
        level->Fireworks->SetActive(false);

        SceneObject& car = SceneObject::Create("Car");
        car.SetTag("Player");
        car.transform.SetPosition({0.0f, 0.5f, -10.0f});
        // There is no ground in this level. With gravity on, the car would fall and the exact
        // position checks would not hold.
        body = car.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 200.0f, .useGravity = false});
        carCollider = car.AddComponent<engine::BoxCollider>();
        seat = car.AddComponent<CharacterSittingScript>();
        SceneObject& seatPoint = car.CreateChild("Seat");
        seatPoint.transform.SetLocalPosition({0.0f, 0.3f, -0.6f});
        // The five entries are the same seat point, so the ride ends in the same place whichever
        // passenger was picked.
        for (int i = 0; i < 5; ++i) seat->passengerPosition.emplace_back(seatPoint);
        if (withDoor) seat->rightDoor = car.CreateChild("Door").AddComponent<engine::Animator>(engine::AnimatorDesc{.controller = PassengerBools()});
        SceneObject& parking = SceneObject::Create("ParkingEndPoint");
        parking.transform.SetPosition({0.0f, 0.5f, 100.0f});
        seat->ParkingEndPoint = parking;
        SceneObject& end = SceneObject::Create("EndPoint");
        end.transform.SetPosition({1.0f, 0.5f, 100.0f});
        seat->EndPoint = end;
        vehicle = car;

        SceneObject& camObject = SceneObject::Create("Camera");
        camera = camObject.AddComponent<game::CameraFollow>();
        look = car.CreateChild("LookAt");
        camera->target = look;

        SceneObject& boxObject = SceneObject::Create("Box");
        // The box lies 30 m ahead of the car, so the two do not touch at the start. The holder
        // waits 3 m to the side of the box, which is the distance it later covers to reach the
        // parked car's seat.
        boxObject.transform.SetPosition({-1.5f, 0.5f, 20.0f});
        boxCollider = boxObject.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {3, 2, 4}, .isTrigger = true});
        marker = boxObject.CreateChild("Marker");
        SceneObject& holder = SceneObject::Create("Holder");
        holder.transform.SetPosition({1.5f, 0.5f, 20.0f});
        box = boxObject.AddComponent<PassengerSitScript>();
        box->Passenger = holder;
        for (int i = 0; i < 5; ++i)
            box->passengers.emplace_back("Passenger" + std::to_string(i), [](SceneObject& root) {
                // A template is a name with a function that fills the new root object. The
                // animator comes before the pose, because the pose is given a reference to it.
                auto& animator = root.AddComponent<engine::Animator>(engine::AnimatorDesc{.controller = PassengerBools()});
                auto& pose = root.AddComponent<game::IKScriptPassenger>();
                pose.animator = animator;
                root.AddComponent<engine::Rigidbody>(engine::BodyDesc{.isKinematic = true});
                root.AddComponent<engine::BoxCollider>();
            });
        barrier = SceneObject::Create("Barrier").AddComponent<engine::Animator>();
        // Switched off here, so that a later check for an enabled animator means the barrier was
        // told to open.
        barrier->SetEnabled(false);
        box->barierAnim = barrier;
        box->passengerPickBox = SceneObject::Create("PickArrow");
        Rt().EndBuild();
        // These links are static and outlive a test, so each Build has to point them at its own
        // car. They are set before the first frame runs.
        game::VehicleManagerScript::SelectedCar = car;
        game::VehicleManagerScript::_rigidbody = body;
        Frames(1);
    }

    // Frames with the vehicle standing in the box.
    void Park(int frames) {
        // The stay handler is called by hand before each frame, so filling does not depend on the
        // physics finding an overlap. The calls stop once the box has switched itself off, but the
        // frames go on, so the time that passes is the same either way.
        for (int i = 0; i < frames; ++i) {
            if (box && box->Enabled()) box->OnTriggerStay(*carCollider);
            Frames(1);
        }
    }
    // Needs a passenger already chosen, so it can be used only after Build.
    bool PassengerBool(const char* name) const {
        return box->tempPassenger->GetComponent<engine::Animator>()->GetBool(name);
    }

    // Empty until Build has run. The look object is a child of the car and serves as the camera's
    // target.
    engine::Ref<game::GameManagerScript> level;
    engine::Ref<engine::Image> gauge;
    engine::Ref<SceneObject> vehicle, marker, look;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::BoxCollider> carCollider, boxCollider;
    engine::Ref<CharacterSittingScript> seat;
    engine::Ref<PassengerSitScript> box;
    engine::Ref<game::CameraFollow> camera;
    engine::Ref<engine::Animator> barrier;
};

TEST_F(PassengerSitScriptTest, EachBoxTakesTheNextPassengerInTheCycle) {
    // The choice is the stored number plus one, starting over after five: 3 gives 4, and 4 gives
    // 5, which wraps to 0. With nothing stored the number counts as 0, so the first passenger
    // taken is 1 and not 0.
    const struct {
        int stored;  // -1: never stored
        int chosen;
    } cases[] = {{-1, 1}, {0, 1}, {1, 2}, {3, 4}, {4, 0}};
    for (const auto& c : cases) {
        Restart();
        // Has to be stored before Build, since the box makes its choice while the level is built
        // and started.
        if (c.stored >= 0) Rt().Prefs().SetInt("PassengerNum", c.stored);
        Build();
        EXPECT_EQ(box->randomNum, c.chosen) << c.stored;
        // The choice is written back, which is how the next box carries on the cycle.
        EXPECT_EQ(Rt().Prefs().GetInt("PassengerNum", -1), c.chosen);
        ASSERT_TRUE(box->tempPassenger);
        EXPECT_EQ(box->tempPassenger->Name(), "Passenger" + std::to_string(c.chosen));
        EXPECT_EQ(box->tempPassenger->transform.Parent(), &box->Passenger->transform);
        // The turn is local, so the passenger stands at 270 degrees to its holder and keeps that
        // angle when the holder moves.
        EXPECT_NEAR(engine::ToEulerDegrees(box->tempPassenger->transform.LocalRotation()).y, 270.0f, 0.01f);
        EXPECT_EQ(seat->tempPassenger.Get(), box->tempPassenger.Get());
    }
}

TEST_F(PassengerSitScriptTest, TheGaugeFillsWhileParkedAndDrainsWhenDrivenOut) {
    Build();
    // Sixty frames fill 0.7 of the gauge. Draining goes at the same pace, so the 30 frames after
    // the exit take away 0.35 and leave 0.35.
    Park(60);
    EXPECT_NEAR(gauge->FillAmount(), 0.7f, 0.02f);
    box->OnTriggerExit(*carCollider);
    Frames(30);
    EXPECT_NEAR(gauge->FillAmount(), 0.35f, 0.02f);
    EXPECT_FALSE(body->IsKinematic()) << "nothing starts before the gauge is full";
    // Sixty more frames would take 0.7 from the 0.35 that is left. The exact zero shows that the
    // gauge stops at empty and does not go below it.
    Frames(60);
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 0.0f);
}

TEST_F(PassengerSitScriptTest, AFullGaugeParksTheVehicleAndSeatsThePassenger) {
    Build();
    // Set to another mode first, otherwise the switch to SmoothFollow could not be seen.
    camera->mode = game::CameraFollow::Mode::MouseOrbit;
    Park(88);  // the gauge reaches 1 at 1.43 s and the sequence starts in the stay after it
    // An assertion that ends the test, because the times that follow are counted from this moment
    // and mean nothing if the sequence has not begun.
    ASSERT_FALSE(gauge->Object().ActiveSelf());
    EXPECT_LT(gauge->FillAmount(), 0.05f) << "emptied when it filled";
    EXPECT_FALSE(level->Controls->ActiveSelf());
    EXPECT_EQ(camera->mode, game::CameraFollow::Mode::SmoothFollow);
    // The car never drove here. It is moved in one go from z = -10 to the box at z = 20, then held
    // still by the kinematic body.
    EXPECT_TRUE(engine::ApproximatelyEqual(vehicle->transform.Position(), box->Object().transform.Position()));
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(game::VehicleManagerScript::lastpointPosition.Get(), &box->Object());
    EXPECT_FALSE(boxCollider->Enabled());
    EXPECT_FALSE(marker->ActiveSelf());
    EXPECT_TRUE(PassengerBool("idletocar"));
    EXPECT_FALSE(PassengerBool("sitCar"));
    // The passenger first walks to the car, and the sitting flag follows within two seconds. Times
    // in the remarks below are running totals from the end of Park: 1.95, 2.95, 4.35 and 6.35 s.
    RunSeconds(1.95f);
    EXPECT_TRUE(PassengerBool("sitCar"));
    EXPECT_TRUE(box->isSit);
    // The holder glides to the seat (3 m at 5 m/s) and rides on the vehicle.
    RunSeconds(1.0f);
    EXPECT_EQ(box->Passenger->transform.Parent(), &vehicle->transform);
    EXPECT_FALSE(box->Enabled());
    EXPECT_FALSE(box->passengerPickBox->ActiveSelf());
    EXPECT_FALSE(level->Controls->ActiveSelf());
    RunSeconds(1.4f);  // 4.35 s
    EXPECT_TRUE(level->Controls->ActiveSelf());
    EXPECT_FALSE(box->tempPassenger->GetComponent<engine::Rigidbody>()) << "it rides without physics after 4 s";
    // The controls come back before the car can move: they are shown by 4.35 s while the body is
    // still held, and it is released by 6.35 s.
    EXPECT_TRUE(body->IsKinematic());
    RunSeconds(2.0f);  // 6.35 s
    EXPECT_FALSE(body->IsKinematic());
}

TEST_F(PassengerSitScriptTest, OnceSettledTheBarrierOpensAndThePoseTakesHold) {
    Build();
    Park(88);
    RunSeconds(2.6f);  // seated on the vehicle by now
    ASSERT_FALSE(box->Enabled());
    EXPECT_FALSE(barrier->Enabled());
    // This makes 6.2 s in total. The box script was already off at 2.6 s, so opening the barrier
    // and turning on the pose do not depend on its staying enabled.
    RunSeconds(3.6f);
    EXPECT_TRUE(barrier->Enabled());
    EXPECT_TRUE(box->tempPassenger->GetComponent<game::IKScriptPassenger>()->ikActive);
}

TEST_F(PassengerSitScriptTest, TheHolderTurnsSoSlowlyItSitsDownTurnedAsItWas) {
    Build();
    const engine::Quat before = box->Passenger->transform.Rotation();
    Park(88);
    RunSeconds(2.6f);
    // Checked first, because a holder that had never set off would also pass the angle test. World
    // rotations are compared, so the change of parent alone does not count as a turn.
    ASSERT_EQ(box->Passenger->transform.Parent(), &vehicle->transform);
    EXPECT_LT(engine::Angle(before, box->Passenger->transform.Rotation()), 1.0f);
}

// The parameter says whether the car has a right door.
class PassengerGetOutTest : public PassengerSitScriptTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PassengerGetOutTest, TheDropParksLetsThePassengerOutAndCompletesTheLevelFiveSecondsLater) {
    Build(GetParam());
    Park(88);
    // Long enough for the boarding to finish and the body to be released, which takes up to 6.35
    // s. The drop then begins with a car that is free to move.
    RunSeconds(7.0f);
    SceneObject& drop = SceneObject::Create("Drop");
    drop.SetTag("dropPoint");
    auto& dropCollider = drop.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
    // Called by hand with the drop's collider, so it does not matter where the drop lies. Times
    // from here are counted from this call: 1.05, 1.35, 1.85, 4.95 and 5.05 s.
    seat->OnTriggerEnter(dropCollider);
    EXPECT_FALSE(drop.ActiveSelf());
    RunSeconds(1.05f);
    EXPECT_TRUE(level->FadePanel->ActiveSelf());
    EXPECT_FALSE(level->Controls->ActiveSelf());
    EXPECT_FALSE(seat->Passenger->GetComponent<game::IKScriptPassenger>()->Enabled());
    RunSeconds(0.3f);
    EXPECT_TRUE(engine::ApproximatelyEqual(vehicle->transform.Position(), seat->ParkingEndPoint->transform.Position()));
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_TRUE(level->Fireworks->ActiveSelf());
    RunSeconds(0.5f);
    // Only the door's own flag is left out without a door. The passenger must still get out and
    // the level must still end.
    if (GetParam()) {
        EXPECT_TRUE(seat->rightDoor->GetBool("rightdoorout"));
    }
    EXPECT_TRUE(seat->Passenger->GetComponent<engine::Animator>()->GetBool("outofcar"));
    RunSeconds(3.1f);  // 4.95 s
    // Checks on both sides of the five seconds pin the moment to a tenth of a second. As
    // GameComplete is static, this one also rules out a true value left by an earlier test.
    EXPECT_FALSE(game::GameManagerScript::GameComplete);
    RunSeconds(0.1f);
    EXPECT_TRUE(game::GameManagerScript::GameComplete);
    EXPECT_TRUE(seat->endpointMove);
    // It walks to its end point at half a metre a second and stops there.
    const float gap = glm::length(seat->Passenger->transform.Position() - seat->EndPoint->transform.Position());
    RunSeconds(gap / 0.5f + 0.5f);
    EXPECT_FALSE(seat->endpointMove);
    EXPECT_TRUE(engine::ApproximatelyEqual(seat->Passenger->transform.Position(), seat->EndPoint->transform.Position()));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutARightDoor, PassengerGetOutTest, ::testing::Bool());

TEST(PassengerPoseTest, TheFourLimbsGoToTheirPointsOnlyWhileActive) {
    engine::Runtime runtime;
    SceneObject& person = SceneObject::Create("Person");
    auto& animator = person.AddComponent<engine::Animator>(engine::AnimatorDesc{.controller = PassengerBools()});
    auto& pose = person.AddComponent<game::IKScriptPassenger>();
    pose.animator = animator;
    const Vec3 at[] = {{-0.2f, 0.6f, 0.3f}, {0.2f, 0.6f, 0.3f}, {-0.1f, 0.0f, 0.4f}, {0.1f, 0.0f, 0.4f}};
    // Points, positions and goals are listed in the same order, so one index stands for one limb
    // in the three arrays.
    engine::Ref<SceneObject>* points[] = {&pose.leftPoint, &pose.rightPoint, &pose.Lfoot, &pose.RFoot};
    for (int i = 0; i < 4; ++i) {
        SceneObject& p = person.CreateChild("Point" + std::to_string(i));
        p.transform.SetLocalPosition(at[i]);
        *points[i] = p;
    }
    using engine::AvatarIKGoal;
    const AvatarIKGoal goals[] = {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand, AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot};
    // The inactive call has to come first. After an active one the weights would already be 1, and
    // a zero would no longer show that nothing had been applied.
    pose.OnInverseKinematics(0);
    for (AvatarIKGoal g : goals) EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(g), 0.0f);
    pose.ikActive = true;
    pose.OnInverseKinematics(0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(goals[i]), 1.0f);
        EXPECT_FLOAT_EQ(animator.GetIKRotationWeight(goals[i]), 1.0f);
        EXPECT_TRUE(engine::ApproximatelyEqual(animator.GetIKPosition(goals[i]), (*points[i])->transform.Position())) << i;
    }
}

TEST(BikerPoseTest, HandsStayOnTheHandlebarAndFeetOnThePedals) {
    engine::Runtime runtime;
    SceneObject& rider = SceneObject::Create("Rider");
    auto& animator = rider.AddComponent<engine::Animator>(engine::AnimatorDesc{.controller = PassengerBools()});
    auto& biker = rider.AddComponent<game::Biker>();
    engine::Ref<SceneObject>* points[] = {&biker.leftHandkIK, &biker.rightHandkIK, &biker.leftFootIK, &biker.rightFootIK};
    const Vec3 at[] = {{-0.25f, 1.1f, 0.8f}, {0.25f, 1.1f, 0.8f}, {-0.15f, 0.3f, 0.3f}, {0.15f, 0.3f, 0.4f}};
    for (int i = 0; i < 4; ++i) {
        SceneObject& p = SceneObject::Create("Point" + std::to_string(i));
        p.transform.SetPosition(at[i]);
        // Turns of 0, 10, 20 and 30 degrees differ, so a limb that took its rotation from another
        // point would be noticed.
        p.transform.SetRotation(engine::EulerDegrees(10.0f * static_cast<float>(i), 0.0f, 0.0f));
        *points[i] = p;
    }
    // The test does not set the animator. The biker finds it during this frame, so the handler can
    // be called only afterwards. Unlike the passenger's pose, there is no flag to turn on.
    runtime.Frame(1.0f / 60.0f);
    ASSERT_EQ(biker.animator.Get(), &animator);
    biker.OnInverseKinematics(0);
    using engine::AvatarIKGoal;
    const AvatarIKGoal goals[] = {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand, AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(goals[i]), 1.0f);
        EXPECT_TRUE(engine::ApproximatelyEqual(animator.GetIKPosition(goals[i]), at[i])) << i;
        EXPECT_TRUE(engine::ApproximatelyEqual(animator.GetIKRotation(goals[i]), (*points[i])->transform.Rotation())) << i;
    }
}

}  // namespace
