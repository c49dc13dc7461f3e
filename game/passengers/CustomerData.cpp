/*
 * Takes a customer through the stages of a ride: facing the taxi, walking to the door, turning,
 * gliding to the seat and later gliding to the exit. Flags select the stage and Update runs the
 * first one that is set, so SeePlayer must be cleared before any other stage can run. The door
 * trigger ends the walk and starts the turn, the finished turn starts OpenCarDoor, and that
 * routine sets moveToSit. Nothing in this class sets move or moveToExitPoint to true, so its user
 * does that, and must also enable the behaviour again after boarding, because GlideToSeat disables
 * it.
 */
#include "game/passengers/CustomerData.h"

#include "engine/anim/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/passengers/IKScriptSingleHand.h"
#include "game/ride/CarPoints.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/PlayerTriggerHandler.h"
#include "game/ride/SpawnHandler.h"

namespace game {

namespace {

// Each axis on its own, as scale is not a length.
engine::Vec3 MoveScaleTowards(engine::Vec3 current, engine::Vec3 target, float maxDelta) {
    return {engine::MoveTowards(current.x, target.x, maxDelta), engine::MoveTowards(current.y, target.y, maxDelta),
            engine::MoveTowards(current.z, target.z, maxDelta)};
}

void SetVehicleKinematic(bool kinematic) {
    if (SpawnHandler::_rigidbody) SpawnHandler::_rigidbody->SetKinematic(kinematic);
}

}  // namespace

void CustomerData::OnCreate() {
    distance = 0.0f;
    agent = GetComponent<engine::NavMeshAgent>();
    move = false;
    rotate = false;
    moveToSit = false;
    moveToExitPoint = false;
    animator = Object().GetComponentInChildren<engine::Animator>(true);
    if (animator) animator->Play("Wave");
    // Read once, at creation: a taxi selected later is not picked up here, and FacePlayer does
    // nothing without one.
    PlayerTransform = SpawnHandler::Selected_Taxi;
    SeePlayer = true;
}

void CustomerData::SetIkpoint(engine::Ref<engine::SceneObject> point) {
    if (auto* ik = GetComponent<IKScriptSingleHand>()) ik->rightPoint = point;
}

void CustomerData::GetoutFromCar() { StartRoutine(GetOutCarRoutine()); }

void CustomerData::Update() {
    const float dt = engine::Time::DeltaTime();
    if (SeePlayer) FacePlayer();
    else if (move) WalkToDoor();
    else if (rotate) TurnToDoor(dt);
    else if (moveToSit) GlideToSeat(dt);
    else if (moveToExitPoint) GlideToExit(dt);
}

void CustomerData::FacePlayer() {
    if (!PlayerTransform || !Character) return;
    const engine::Vec3 player = PlayerTransform->transform.Position();
    // Takes the customer's own height instead of the taxi's, so that a difference in height
    // between them does not tilt the body.
    targetPostition = engine::Vec3(player.x, ObjectTransform().Position().y, player.z);
    Character->transform.LookAt(targetPostition);
}

void CustomerData::WalkToDoor() {
    if (!agent || !target) return;
    agent->SetUpdateRotation(true);
    // Set again on every frame of the walk, so the customer follows a target that moves.
    agent->SetDestination(target->transform.Position());
}

void CustomerData::TurnToDoor(float dt) {
    if (!target) return;
    engine::Transform& t = ObjectTransform();
    t.SetRotation(engine::RotateTowards(t.Rotation(), target->transform.Rotation(), 200.0f * dt));
    // Until the rotations match, the next frame carries on turning. Clearing rotate below makes
    // the rest run once; otherwise each frame would start another OpenCarDoor.
    if (!engine::ApproximatelyEqual(t.Rotation(), target->transform.Rotation())) return;
    if (animator) animator->Play("OpenDoor");
    if (auto* ik = GetComponent<IKScriptSingleHand>()) ik->ikActive = true;
    rotate = false;
    StartRoutine(OpenCarDoor());
}

void CustomerData::GlideToSeat(float dt) {
    if (!SitingPos) return;
    engine::Transform& t = ObjectTransform();
    const engine::Transform& seat = SitingPos->transform;
    t.SetPosition(engine::MoveTowards(t.Position(), seat.Position(), 1.0f * dt));
    t.SetRotation(engine::RotateTowards(t.Rotation(), seat.Rotation(), 200.0f * dt));
    t.SetLocalScale(MoveScaleTowards(t.LocalScale(), seat.LocalScale(), 1.0f * dt));
    distance = glm::length(seat.Position() - t.Position());
    // Arrival is judged by distance alone: anything under 0.1 counts as seated, whatever rotation
    // and scale have reached.
    if (distance >= 0.1f) return;
    // As a child of the seat the customer travels with the taxi.
    t.SetParent(&SitingPos->transform, true);
    moveToSit = false;
    // The vehicle answers to physics again only once the customer has reached the seat.
    SetVehicleKinematic(false);
    if (SpawnHandler::Selected_Taxi) {
        if (auto* handler = SpawnHandler::Selected_Taxi->GetComponentInChildren<PlayerTriggerHandler>(true))
            handler->HideNavPlane();
    }
    SetEnabled(false);
    if (SpawnHandler::instance) SpawnHandler::instance->SpawnFinalPosition();
    if (GamePlayScript::_instance) GamePlayScript::_instance->CustomerSitInCar();
}

void CustomerData::GlideToExit(float dt) {
    if (!ExitPosition) return;
    engine::Transform& t = ObjectTransform();
    const engine::Transform& exit = ExitPosition->transform;
    // A testspeed of 0 would never reach the exit, and the steps after arrival would not run.
    t.SetPosition(engine::MoveTowards(t.Position(), exit.Position(), testspeed * dt));
    t.SetRotation(engine::RotateTowards(t.Rotation(), exit.Rotation(), 5.0f * dt));
    // Growth is slow, at 0.05 per second: from a scale of 0.8, a glide of 2 seconds reaches 0.9.
    // The full size is set outright on arrival.
    t.SetLocalScale(MoveScaleTowards(t.LocalScale(), engine::Vec3(1.0f), 0.05f * dt));
    if (!engine::ApproximatelyEqual(t.Position(), exit.Position())) return;
    t.SetParent(&ExitPosition->transform, true);
    // Leaves the customer without a parent, so later movement of the taxi no longer carries them
    // along.
    t.SetParent(nullptr, true);
    SetVehicleKinematic(false);
    // Undoes what OnTriggerEnter did to the body for boarding; the collider is switched back on
    // below for the same reason.
    if (rb) {
        rb->SetUseGravity(true);
        rb->SetKinematic(false);
    }
    t.SetLocalScale(engine::Vec3(1.0f));
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(true);
    if (GamePlayScript::_instance) StartRoutine(GamePlayScript::_instance->CustomerReachedRoutine());
    SetEnabled(false);
}

void CustomerData::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag("doorPos")) return;
    move = false;
    if (animator) animator->Play("idle1");
    // From here the transform is moved directly, so the collider and gravity are switched off to
    // keep physics from pushing the customer off course near the taxi.
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
    if (rb) {
        rb->SetKinematic(true);
        rb->SetUseGravity(false);
    }
    // The door belongs to the vehicle whose trigger was entered. It is remembered, and
    // GetOutCarRoutine moves the same one.
    if (auto* points = other.Object().GetComponentInParent<CarPoints>()) Door = points->Door;
    rotate = true;
    // An active agent would go on steering the object against the turn and the glide.
    if (agent) agent->SetEnabled(false);
    other.Object().SetActive(false);
}

void CustomerData::SetDoorBool(const char* name, bool value) {
    if (!Door) return;
    auto* doorAnimator = Door->GetComponentInChildren<engine::Animator>(true);
    // A door without the parameter still lets the customer board and leave.
    if (doorAnimator && doorAnimator->HasParameter(name)) doorAnimator->SetBool(name, value);
}

engine::Routine CustomerData::OpenCarDoor() {
    SetDoorBool("open", true);
    co_await engine::WaitSeconds(1.0f);
    // Update does the gliding, so it runs alongside the waits below. The door is told to close at
    // 1.6 seconds, 0.6 after the glide begins.
    moveToSit = true;
    co_await engine::WaitSeconds(0.6f);
    SetDoorBool("close", true);
    SetDoorBool("open", false);
    co_await engine::WaitSeconds(3.0f);
    // Both parameters are now false, ready for the next opening; the hand lets go at the same
    // moment, 4.6 seconds in.
    SetDoorBool("close", false);
    if (auto* ik = GetComponent<IKScriptSingleHand>()) ik->ikActive = false;
}

// Moves only the door: it opens at 0, closes at 2.5 seconds and has its parameters cleared at 5.5.
// The customer's own way out is GlideToExit, which runs on moveToExitPoint.
engine::Routine CustomerData::GetOutCarRoutine() {
    SetDoorBool("open", true);
    co_await engine::WaitSeconds(2.5f);
    SetDoorBool("close", true);
    SetDoorBool("open", false);
    co_await engine::WaitSeconds(3.0f);
    SetDoorBool("close", false);
}

}  // namespace game
