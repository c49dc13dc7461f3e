/*
 * Follows one customer through waiting, boarding, riding and getting off, mostly by setting the
 * component's phase flags and stepping frames. Each phase clears its flag when it ends, and on
 * boarding it leads to the next: the door trigger ends the walk and starts the turn, the finished
 * turn opens the door, and the glide to the seat begins a second later. SeePlayer keeps the
 * customer waiting, so tests clear it before they start a movement. The door tests add an animator
 * with two flags and sample them at set moments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/passengers/CustomerData.h"
#include "game/passengers/IKScriptSingleHand.h"
#include "game/ride/CarPoints.h"
#include "tests/game/ride/RideTestScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::CustomerData;

// A started ride with one customer standing beside the vehicle.
class CustomerFixture : public ridetest::RideFixture {
protected:
    void SetUp() override {
        RideFixture::SetUp();
        LoadRide();
        Frames(1);
        // 3 across and 4 along put the customer 5 units away, so the direction to the vehicle is
        // well defined. The lower height gives the facing test a vertical difference to ignore.
        const Vec3 at = Taxi().transform.Position() + Vec3(3.0f, -0.6f, 4.0f);
        SceneObject& c = ridetest::CustomerTemplate("Nora").Instantiate(at);
        c.AddComponent<game::IKScriptSingleHand>();
        customer = &c;
        data = c.GetComponent<CustomerData>();
        Frames(1);
    }

    SceneObject& Point(const std::string& name, Vec3 position) {
        SceneObject& p = SceneObject::Create(name);
        p.transform.SetPosition(position);
        return p;
    }

    SceneObject* customer = nullptr;
    CustomerData* data = nullptr;
};

TEST_F(CustomerFixture, WaitsFirstWavingAndFacingTheVehicleAboutTheVerticalOnly) {
    EXPECT_TRUE(data->SeePlayer);
    EXPECT_FALSE(data->move || data->rotate || data->moveToSit || data->moveToExitPoint);
    EXPECT_EQ(customer->GetComponent<engine::Animator>()->CurrentStateName(), "Wave");
    const Vec3 forward = data->Character->transform.Forward();
    Vec3 toVehicle = Taxi().transform.Position() - customer->transform.Position();
    toVehicle.y = 0.0f;
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    // A dot product of 0.999 allows about 2.5 degrees between the two directions.
    EXPECT_GT(glm::dot(forward, glm::normalize(toVehicle)), 0.999f);
}

TEST_F(CustomerFixture, WhileWaitingAWalkOrderMovesNothing) {
    data->target = Point("Door", customer->transform.Position() + Vec3(5.0f, 0.0f, 0.0f));
    // Target and order are both in place, so only SeePlayer, still true here, can hold the
    // customer back.
    data->move = true;
    const Vec3 before = customer->transform.Position();
    Frames(30);
    EXPECT_EQ(customer->transform.Position(), before);
}

TEST_F(CustomerFixture, TheDoorTriggerStopsTheWalkAndTurnsToTheDoor) {
    data->SeePlayer = false;
    data->move = true;
    auto* points = Taxi().GetComponent<game::CarPoints>();
    // Separate from DoorPosition, which carries the trigger. The customer must take its door from
    // this field, not from the object it touched.
    points->Door = SceneObject::Create("Door");
    SceneObject& door = *points->DoorPosition;
    // Switched on first, so that finding it off below shows that the trigger handler did it.
    door.SetActive(true);
    auto& trigger = door.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
    // Calls the handler directly, so the test does not depend on the physics step finding a
    // contact.
    data->OnTriggerEnter(trigger);
    EXPECT_FALSE(data->move);
    EXPECT_TRUE(data->rotate);
    EXPECT_EQ(data->Door, points->Door);
    EXPECT_FALSE(door.ActiveSelf());
    EXPECT_FALSE(customer->GetComponent<engine::NavMeshAgent>()->Enabled());
    EXPECT_EQ(customer->GetComponent<engine::Animator>()->CurrentStateName(), "idle1");
}

TEST_F(CustomerFixture, AnotherTriggerIsIgnored) {
    data->SeePlayer = false;
    data->move = true;
    SceneObject& other = Point("Other", Vec3(0.0f));
    other.SetTag("Customer");
    // The same kind of trigger collider as the door's, so touching a trigger is not in itself
    // enough to end the walk.
    auto& trigger = other.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
    data->OnTriggerEnter(trigger);
    EXPECT_TRUE(data->move);
    EXPECT_FALSE(data->rotate);
    EXPECT_TRUE(other.ActiveSelf());
}

TEST_F(CustomerFixture, TurnedToTheDoorItOpensItAndBoardsASecondLater) {
    data->SeePlayer = false;
    // Placed where the customer already stands, so that only the rotation is left to do.
    SceneObject& door = Point("DoorPoint", customer->transform.Position());
    door.transform.SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    data->target = door;
    // 20 units away, so that the glide is still going when moveToSit is checked.
    data->SitingPos = Point("Seat", customer->transform.Position() + Vec3(0.0f, 0.0f, 20.0f));
    data->rotate = true;
    Frames(30, 0.02f);  // 90 degrees at 200 per second
    auto* ik = customer->GetComponent<game::IKScriptSingleHand>();
    EXPECT_FALSE(data->rotate);
    EXPECT_TRUE(ik->ikActive);
    EXPECT_EQ(customer->GetComponent<engine::Animator>()->CurrentStateName(), "OpenDoor");
    // The turn takes 90 / 200 = 0.45 s, or 23 frames. The seven frames left are 0.14 s, well short
    // of the second before boarding.
    EXPECT_FALSE(data->moveToSit);
    Frames(55, 0.02f);
    EXPECT_TRUE(data->moveToSit);
    // With the frames before, this is over 5 s. The hand lets go between 4.5 and 4.7 s after the
    // door routine starts, as the timeline test below shows.
    Frames(200, 0.02f);
    EXPECT_FALSE(ik->ikActive);
}

TEST_F(CustomerFixture, IsSeatedOnceTheSeatIsNearerThanATenthWithThatOffsetKept) {
    data->SeePlayer = false;
    SceneObject& seat = Point("Seat", customer->transform.Position() + Vec3(0.0f, 0.0f, 0.5f));
    seat.transform.SetLocalScale(Vec3(0.8f));
    data->SitingPos = seat;
    // Held still by hand, so that the check below can show that seating the customer sets the
    // vehicle's body free.
    game::SpawnHandler::_rigidbody->SetKinematic(true);
    data->moveToSit = true;
    Frames(10, 0.02f);
    EXPECT_TRUE(data->moveToSit);
    EXPECT_EQ(customer->transform.Parent(), nullptr);
    Frames(30, 0.02f);
    EXPECT_FALSE(data->moveToSit);
    EXPECT_EQ(customer->transform.Parent(), &seat.transform);
    // The glide ends in the first frame that brings the seat nearer than 0.1. With the lower bound
    // this shows that the rest of the way is kept and not closed by a snap.
    EXPECT_LT(data->distance, 0.1f);
    EXPECT_GT(data->distance, 0.05f);
    EXPECT_FALSE(data->Enabled());
    EXPECT_FALSE(game::SpawnHandler::_rigidbody->IsKinematic());
    // Compared again after ten more frames: the component is disabled, so nothing may pull the
    // customer further in.
    const Vec3 offset = customer->transform.LocalPosition();
    Frames(10, 0.02f);
    EXPECT_EQ(customer->transform.LocalPosition(), offset);
}

// Seated, the customer hands the ride on: the walking plane goes, the destination marker, fare
// base, client panel and timer come.
TEST_F(CustomerFixture, SeatedItHidesTheWalkingPlaneAndStartsTheTripToItsDestination) {
    data->SeePlayer = false;
    auto* handler = Taxi().GetComponent<game::PlayerTriggerHandler>();
    // Shown first, so that finding it hidden later is the work of seating.
    handler->navPlane->SetActive(true);
    const Vec3 destination = Taxi().transform.Position() + Vec3(0.0f, 0.0f, 80.0f);
    // Set before the glide, because the trip is started from this point at the moment the customer
    // is seated.
    Spawner().CustomerFinalPosition = Point("Destination", destination);
    data->SitingPos = Point("Seat", customer->transform.Position() + Vec3(0.0f, 0.0f, 0.5f));
    data->moveToSit = true;
    Frames(40, 0.02f);
    // Stops the test here if the customer is not seated, since all that follows happens only then.
    ASSERT_FALSE(data->moveToSit);

    EXPECT_FALSE(handler->navPlane->ActiveSelf());
    ASSERT_TRUE(game::SpawnHandler::TargetTrans);
    EXPECT_EQ(game::SpawnHandler::TargetTrans, Spawner().CustomerFinalPosition);
    const SceneObject* marker = Rt().Find("Final Position");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(engine::ApproximatelyEqual(marker->transform.Position(), destination));
    // The destination was set 80 along z from the vehicle, so the length is measured from there;
    // the tolerance of 1 allows for rounding to whole metres.
    EXPECT_NEAR(game::GamePlayScript::DistanceFromFinalPoint, 80, 1) << "the trip length, whole metres";
    EXPECT_TRUE(Ride().ClientPanel->ActiveSelf());
    EXPECT_FALSE(world.timer->stop);
    EXPECT_GE(world.timer->timeVal, 239.0f);
    EXPECT_LT(world.timer->timeVal, 500.0f);
}

// The door's "open" and "close" over time, from the moment its routine starts.
struct DoorAt {
    // Counted from the start of the routine, not from the entry before.
    float seconds;
    bool open;
    bool close;
};

class CustomerDoorTest : public CustomerFixture {
protected:
    void SetUp() override {
        CustomerFixture::SetUp();
        SceneObject& door = Point("Door", Vec3(0.0f));
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->states.push_back(engine::AnimatorState{.name = "Idle"});
        // Only these two flags are read, so one state without transitions is enough for the
        // controller.
        controller->bools = {engine::AnimatorBool{.name = "open"}, engine::AnimatorBool{.name = "close"}};
        doorAnimator = &door.AddComponent<engine::Animator>(engine::AnimatorDesc{.controller = controller});
        // Given directly, as no trigger is entered in these tests to supply it.
        data->Door = door;
        data->SeePlayer = false;
    }
    // Runs on to each moment of `timeline` in turn and checks the door there.
    void Follow(const std::vector<DoorAt>& timeline) {
        for (const DoorAt& at : timeline) {
            // Runs only the difference: after 0.9, an entry of 1.1 adds 0.2 s. The moments must
            // therefore rise, also from one Follow call to the next, because elapsed is kept
            // between them.
            RunSeconds(at.seconds - elapsed, 0.02f);
            elapsed = at.seconds;
            SCOPED_TRACE("at " + std::to_string(at.seconds) + " s");
            EXPECT_EQ(doorAnimator->GetBool("open"), at.open);
            EXPECT_EQ(doorAnimator->GetBool("close"), at.close);
        }
    }
    engine::Animator* doorAnimator = nullptr;
    float elapsed = 0.0f;  // seconds since the door's routine started
};

TEST_F(CustomerDoorTest, BoardingOpensTheDoorGlidesInASecondLaterAndClosesItBehind) {
    // Already facing the door: the turn ends, and the door routine starts, in the first frame.
    SceneObject& doorPoint = Point("DoorPoint", customer->transform.Position());
    doorPoint.transform.SetRotation(customer->transform.Rotation());
    data->target = doorPoint;
    data->SitingPos = Point("Seat", customer->transform.Position() + Vec3(0.0f, 0.0f, 20.0f));
    data->rotate = true;
    // This frame is not counted in elapsed. The samples lie about 0.1 s, or five frames, to either
    // side of each change, so one frame more or less does not matter.
    Frames(1, 0.02f);
    auto* ik = customer->GetComponent<game::IKScriptSingleHand>();
    ASSERT_TRUE(ik->ikActive);
    Follow({{0.1f, true, false}, {0.9f, true, false}});
    EXPECT_FALSE(data->moveToSit);
    Follow({{1.1f, true, false}});
    EXPECT_TRUE(data->moveToSit);
    // The door shuts 0.6 s into the glide, wherever the customer is by then.
    Follow({{1.5f, true, false}, {1.7f, false, true}, {4.5f, false, true}});
    EXPECT_TRUE(ik->ikActive) << "the hand stays on the door until it is shut";
    // One second before the glide, 0.6 s into it and three seconds of closing make 4.6 s, which
    // lies between the last two samples.
    Follow({{4.7f, false, false}});
    EXPECT_FALSE(ik->ikActive);
}

TEST_F(CustomerDoorTest, GettingOffOpensTheDoorForTwoAndAHalfSecondsThenClosesIt) {
    data->GetoutFromCar();
    // The changes fall at 2.5 and 5.5 s: closing again lasts three seconds, and both flags are off
    // at the end.
    Follow({{0.02f, true, false}, {2.4f, true, false}, {2.6f, false, true}, {5.4f, false, true}, {5.6f, false, false}});
}

TEST_F(CustomerFixture, GettingOffCreepsTheScaleAndSnapsItOnArrival) {
    data->SeePlayer = false;
    customer->transform.SetLocalScale(Vec3(0.6f));
    SceneObject& exit = Point("Exit", customer->transform.Position() + Vec3(0.4f, 0.0f, 0.0f));
    data->ExitPosition = exit;
    data->testspeed = 1.0f;
    data->moveToExitPoint = true;
    Frames(10, 0.02f);
    EXPECT_TRUE(data->moveToExitPoint);
    // Ten frames add 0.01, about 0.001 a frame. At that rate the way from 0.6 to 1 would take 400
    // frames, so the full size found after 30 frames can only come from the snap on arrival.
    EXPECT_NEAR(customer->transform.LocalScale().x, 0.61f, 1e-3f);
    Frames(20, 0.02f);
    EXPECT_FALSE(data->Enabled());
    EXPECT_EQ(customer->transform.LocalScale(), Vec3(1.0f));
    EXPECT_EQ(customer->transform.Parent(), nullptr);
    EXPECT_TRUE(engine::ApproximatelyEqual(customer->transform.Position(), exit.transform.Position()));
}

TEST_F(CustomerFixture, TheHandFollowsItsPointOnlyWhileActive) {
    auto* ik = customer->GetComponent<game::IKScriptSingleHand>();
    auto* animator = customer->GetComponent<engine::Animator>();
    ik->animator = animator;
    SceneObject& handle = Point("Handle", Vec3(1.0f, 1.2f, 2.0f));
    data->SetIkpoint(handle);
    EXPECT_EQ(ik->rightPoint.Get(), &handle);
    // The point is set but ikActive is still false, so the weight must stay 0; having a point is
    // not enough.
    ik->OnInverseKinematics(0);
    EXPECT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 0.0f);
    ik->ikActive = true;
    ik->OnInverseKinematics(0);
    EXPECT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 1.0f);
    EXPECT_EQ(animator->GetIKPosition(engine::AvatarIKGoal::RightHand), handle.transform.Position());
    // Only the right hand is driven, even while the component is active.
    EXPECT_EQ(animator->GetIKRotationWeight(engine::AvatarIKGoal::LeftHand), 0.0f);
}

}  // namespace
