/*
 * Turns what the player's vehicle touches into ride events, and carries a passenger from pick-up
 * to drop-off. Staying in a customer zone fills a gauge; when it is full, PickUp publishes the
 * customer through GamePlayScript's statics and sends them walking to the door. While pickCustomer
 * and isAddFair are set, Update raises the fare as the vehicle nears its target. The drop zone
 * fills the same gauge, and DropZoneFull starts the routine that ends in
 * GamePlayScript::LevelComplete. Other volumes and contacts report crashes, failures, traffic
 * hold-ups and station visits.
 */
#include "game/ride/PlayerTriggerHandler.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/passengers/CustomerData.h"
#include "game/passengers/RagdollScript.h"
#include "game/ride/CarPoints.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/FinalPoint.h"
#include "game/ride/GameConstants.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "game/sound/SoundManager.h"
#include "packages/bike_physics/BicycleController.h"
#include "packages/spline_mover/SplineMove.h"

namespace game {

namespace {

// Takes a member pointer so that a caller can name a clip without a sound manager at hand; the
// clip is read after the manager is known to exist. The volume is set before the clip is played.
void PlayAt(engine::ClipRef SoundManager::*clip, float volume) {
    SoundManager* sound = SoundManager::instance.Get();
    if (!sound) return;
    sound->SetSoundFx(volume);
    sound->PlaySfx(sound->*clip);
}

// Scream of a struck character, if it is one.
void ScreamCheck(engine::SceneObject* other, float volume) {
    if (!other) return;
    auto* ragdoll = other->GetComponent<RagdollScript>();
    if (!ragdoll) return;
    PlayAt(ragdoll->_customerType == RagdollScript::CustomerType::female ? &SoundManager::FemaleScream
                                                                         : &SoundManager::MaleScream,
           volume);
}

void SetObjectActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

GamePlayScript* Ride() { return GamePlayScript::_instance.Get(); }

}  // namespace

void PlayerTriggerHandler::Start() {
    // The divisor of each fare step in AddFareNextFrame, so a larger value makes the ride cheaper.
    fairprice = 50;
    rb = GetComponent<engine::Rigidbody>();
    pickCustomer = false;
    SetObjectActive(Arrow, true);
    if (carpoints) {
        doorPosition = carpoints->DoorPosition;
        SittingPosition = carpoints->SittingPosition;
        ExitPosition = carpoints->ExitPosition;
    }
    isHighSpeed = false;
    isAddFair = false;
    tempFair = 0;
    spawnScript = SpawnHandler::instance;
    // The gauge belongs to the ride controller. Without it the gauge helpers do nothing and
    // GaugeFill reads 0.
    if (Ride()) parkingImg = Ride()->parkingImg;
    BikeControl = GetComponent<packages::bike_physics::BicycleController>();
}

void PlayerTriggerHandler::Update() {
    // A frame that reports speeding skips the fare; growth goes on in the next frame.
    if (CheckSpeeding()) return;
    GrowFare();
}

// Answers false with no customer or no RagdollScript, so the male clips are the default. The
// customer handle outlives the drop, because DropOff still asks this to choose the thank-you.
bool PlayerTriggerHandler::CarriesFemale() const {
    if (!customer) return false;
    auto* ragdoll = customer->GetComponent<RagdollScript>();
    return ragdoll && ragdoll->_customerType == RagdollScript::CustomerType::female;
}

// Reads 0 without a bicycle controller, so the crash thresholds in OnContactBegin are not reached.
float PlayerTriggerHandler::OwnSpeed() const { return BikeControl ? BikeControl->Speed() : 0.0f; }

// Returns true in the frame that reports a new offence, and false during the cooldown after it. It
// needs a current client whose requirement has overspeed set, so riding without a passenger's
// requirement is not checked.
bool PlayerTriggerHandler::CheckSpeeding() {
    if (isHighSpeed) return false;
    if (!GamePlayScript::clientRequirement || !GamePlayScript::clientRequirement->overspeed) return false;
    if (!SpawnHandler::_carcontroller || SpawnHandler::_carcontroller->Speed() < kSpeedLimit) return false;
    PlayAt(CarriesFemale() ? &SoundManager::SlowDownFemale : &SoundManager::SlowDownMale, 0.5f);
    isHighSpeed = true;
    if (Ride()) Ride()->SpeedCheck();
    StartRoutine(SpeedCooldown());
    return true;
}

// Reopens the check after three seconds; a driver who is still too fast is then reported again.
engine::Routine PlayerTriggerHandler::SpeedCooldown() {
    co_await engine::WaitSeconds(3.0f);
    isHighSpeed = false;
}

// Raises the fare in steps as the straight-line distance to the target shrinks.
// DistanceFromFinalPoint is the threshold: at 500, a distance of 499.6 m is cut to 499, which is
// below it, so the threshold drops to 490 and a step is due. The next step then needs a distance
// under 490. Driving away and back earns nothing, as the threshold does not rise here.
void PlayerTriggerHandler::GrowFare() {
    if (!pickCustomer || !isAddFair || !SpawnHandler::TargetTrans) return;
    const float metres = glm::length(SpawnHandler::TargetTrans->transform.Position() - ObjectTransform().Position());
    const int d = static_cast<int>(metres);
    distanceCovered = d;
    if (d >= GamePlayScript::DistanceFromFinalPoint) return;
    GamePlayScript::DistanceFromFinalPoint -= 10;
    // Blocks further steps until the routine has run, so a sudden jump closer is worked off one
    // step at a time.
    isAddFair = false;
    StartRoutine(AddFareNextFrame());
}

engine::Routine PlayerTriggerHandler::AddFareNextFrame() {
    co_await engine::WaitNextFrame();
    isAddFair = true;
    // Whole-number division: a threshold of 490 adds 9, and one below 50 adds nothing. The sum
    // goes to AddFair as the new total.
    tempFair += GamePlayScript::DistanceFromFinalPoint / fairprice;
    if (Ride()) Ride()->AddFair(tempFair);
}

void PlayerTriggerHandler::OnContactBegin(const engine::Contact& contact) {
    const std::string& tag = contact.tag;
    if (tag == "Vehicle") {
        // Above 5 the touch counts as a crash, and a passenger on board complains. The scream
        // check below applies at any speed, but sounds for an object with a RagdollScript.
        if (OwnSpeed() > 5.0f) {
            if (Ride()) Ride()->Crashed();
            if (pickCustomer && customer)
                PlayAt(CarriesFemale() ? &SoundManager::CrazyFemale : &SoundManager::CrazyMale, 0.5f);
        }
        ScreamCheck(contact.object.Get(), 0.12f);
    } else if (tag == "Bcycle") {
        // Only a registered vehicle of the car package counts here, and the ride's player
        // vehicle is always the bicycle, so such a touch is neither a crash nor a scream.
    } else if (tag == "People" || tag == "Customer") {
        // People on foot need a harder hit than vehicles do: 15 instead of 5.
        if (OwnSpeed() > 15.0f && Ride()) Ride()->Crashed();
    }
}

void PlayerTriggerHandler::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& volume = other.Object();
    if (volume.CompareTag("water")) {
        if (Ride()) Ride()->LevelFailed(RideFailure::Water);
    } else if (volume.CompareTag("ServiceStation")) {
        if (Ride()) Ride()->CheckRepairStatus();
    } else if (volume.CompareTag("GasStation")) {
        if (Ride()) Ride()->CheckFuleStatus();
    } else if (volume.CompareTag("Traffic")) {
        // The flag is shared with the hurdles: while one vehicle is held up, further traffic and
        // hurdle volumes are ignored.
        if (once) return;
        StartRoutine(HoldUpTraffic(engine::Ref<engine::SceneObject>(&volume)));
        if (minusXP) return;
        if (engine::Prefs().GetInt("Total_XP", GameConstants::_TotalCoins) >= ConstMinusXP && Ride())
            Ride()->MinusXP(ConstMinusXP);
    } else if (volume.CompareTag("Customer") || volume.CompareTag("ReachPoint")) {
        // Entering a zone just shows the gauge; OnTriggerStay does the filling.
        SetGaugeShown(true);
    } else if (volume.CompareTag("Hurdles")) {
        if (once) return;
        if (Ride()) Ride()->LevelFailed(RideFailure::Hurdle);
        once = true;
    } else if (volume.CompareTag("FinalPositionPath")) {
        // Passes on the destination stored in the volume, which replaces the spawner's current
        // one.
        auto* point = volume.GetComponent<FinalPoint>();
        if (point && SpawnHandler::instance) SpawnHandler::instance->CustomerFinalPosition = point->FinalPosition;
    }
}

// Stops a traffic vehicle on its path for 15 seconds, then lets it go on. The mover is paused and
// then disabled, and this is undone in the opposite order.
engine::Routine PlayerTriggerHandler::HoldUpTraffic(engine::Ref<engine::SceneObject> traffic) {
    engine::Ref<packages::spline_mover::SplineMove> mover;
    if (traffic) mover = traffic->GetComponent<packages::spline_mover::SplineMove>();
    if (mover) {
        mover->Pause();
        mover->SetEnabled(false);
    }
    // Set even when the volume has no mover, so the 15 second pause between hold-ups applies
    // either way.
    once = true;
    co_await engine::WaitSeconds(15.0f);
    // The vehicle may have been retired meanwhile; the handle then reads empty.
    if (mover) {
        mover->SetEnabled(true);
        mover->Resume();
    }
    once = false;
}

// Adds to the gauge on each call while the vehicle is inside. A customer zone adds 0.05 when the
// vehicle moves slower than 2, so it takes about 20 calls; a drop zone adds 0.01 at any speed,
// about 100 calls. The pickCustomer test keeps a second customer from boarding during a ride.
void PlayerTriggerHandler::OnTriggerStay(engine::Collider& other) {
    engine::SceneObject& zone = other.Object();
    if (zone.CompareTag("VIP") || zone.CompareTag("Customer")) {
        if (rb && glm::length(rb->Velocity()) < 2.0f) SetGaugeFill(GaugeFill() + 0.05f);
        if (GaugeFill() >= 1.0f && !pickCustomer) PickUp(zone);
    } else if (zone.CompareTag("ReachPoint")) {
        SetGaugeFill(GaugeFill() + 0.01f);
        if (GaugeFill() >= 1.0f) DropZoneFull(zone);
    }
}

// The zone is a child of the customer, so the customer's components are looked up on its parent.
// Both must be there before any ride state changes. The ride controller is told last, when the
// customer, requirement and walk targets are all in place.
void PlayerTriggerHandler::PickUp(engine::SceneObject& zone) {
    engine::Transform* parent = zone.transform.Parent();
    auto* requirement = parent ? parent->Object().GetComponent<ClientRequirement>() : nullptr;
    auto* data = parent ? parent->Object().GetComponent<CustomerData>() : nullptr;
    if (!requirement || !data) {
        // A broken customer template: say so once and leave the zone unusable.
        engine::Log::Error("ride", "customer zone \"" + zone.Path() + "\" has no customer above it");
        zone.SetActive(false);
        SetGaugeFill(0.0f);
        SetGaugeShown(false);
        return;
    }
    // These statics must be set before CustomerPicked is called at the end: MissionGoal compares
    // _currentCustomer with the customer it put out.
    customer = engine::Ref<engine::SceneObject>(&parent->Object());
    GamePlayScript::_currentCustomer = customer;
    GamePlayScript::clientRequirement = engine::Ref<ClientRequirement>(requirement);
    _customerData = engine::Ref<CustomerData>(data);
    // Gives the customer the same navigation areas as the ride's own agent, so that their path to
    // the door may cross what that agent may cross.
    if (auto* customerAgent = customer->GetComponent<engine::NavMeshAgent>(); customerAgent && Ride() && Ride()->agent)
        customerAgent->SetAreaMask(Ride()->agent->AreaMask());
    if (data->Character) data->Character->transform.SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    startingPoint = engine::Ref<engine::SceneObject>(&zone);
    // Together with pickCustomer below, this opens GrowFare; either one alone leaves the fare
    // still.
    isAddFair = true;
    if (carpoints && carpoints->mapPath) carpoints->mapPath->SetEnabled(true);
    pickCustomer = true;
    SetObjectActive(navPlane, true);
    SetObjectActive(doorPosition, true);
    if (data->animator) data->animator->Play("walk");
    zone.SetActive(false);
    SetGaugeShown(false);
    // Holds the vehicle still, so that the door the customer is walking to does not move away.
    if (rb) rb->SetKinematic(true);
    // The customer walks through the held vehicle rather than into it: the navigation has no
    // obstacle cut round the vehicle, so one who starts beside it would push against it forever.
    if (data->rb) {
        data->rb->SetKinematic(true);
        data->rb->SetUseGravity(false);
    }
    if (data->TaxiCall) data->TaxiCall->Stop();
    // Switched off for the boarding; DropOff turns it on again, and so does PlayerDie after a
    // delay.
    if (carpoints) SetObjectActive(carpoints->PointsController, false);
    // The customer walks to this vehicle's own points, which Start copied from carpoints.
    data->target = doorPosition;
    data->SitingPos = SittingPosition;
    data->ExitPosition = ExitPosition;
    data->SetIkpoint(ikRight);
    data->move = true;
    data->SeePlayer = false;
    // A gauge left at 1 would count as full on the first call in the drop zone.
    SetGaugeFill(0.0f);
    if (GamePlayScript* ride = Ride()) {
        std::erase_if(ride->customersList, [&](const engine::Ref<engine::SceneObject>& c) { return c == customer; });
        ride->CustomerPicked();
    }
}

// Clearing pickCustomer stops the fare at once, while TotalFair keeps its last value for the
// payment. The zone is removed so that it cannot fill again. The two routines run side by side:
// the collider returns after 1.5 seconds, the results after 2.
void PlayerTriggerHandler::DropZoneFull(engine::SceneObject& zone) {
    pickCustomer = false;
    zone.SetActive(false);
    engine::SceneObject::Destroy(zone);
    SetGaugeShown(false);
    if (rb) rb->SetKinematic(true);
    StartRoutine(DropOff());
    StartRoutine(EnableCustomerCollider());
}

engine::Routine PlayerTriggerHandler::DropOff() {
    if (CarriesFemale()) PlayAt(&SoundManager::FemaleThanku, 0.3f);
    else PlayAt(&SoundManager::MaleThanku, 0.5f);
    // Stopped before the walk-off, so that the two seconds of getting out need not count against
    // the player.
    if (Ride()) Ride()->StopTimer(false);
    SetGaugeFill(0.0f);
    if (_customerData) {
        if (_customerData->animator) _customerData->animator->Play("ExitCar");
        _customerData->SetEnabled(true);
        _customerData->moveToExitPoint = true;
        _customerData->GetoutFromCar();
    }
    co_await engine::WaitSeconds(2.0f);
    // Ends the speeding check for this client. Clearing tempFair loses no money, since
    // LevelComplete pays from TotalFair; it makes the next ride start from zero.
    GamePlayScript::clientRequirement = {};
    tempFair = 0;
    if (Ride()) Ride()->LevelComplete();
    // The vehicle stays held until the delivery has been settled.
    if (rb) rb->SetKinematic(false);
    if (carpoints) SetObjectActive(carpoints->PointsController, true);
}

engine::Routine PlayerTriggerHandler::EnableCustomerCollider() {
    co_await engine::WaitSeconds(1.5f);
    // The customer may have been removed during the wait.
    if (!customer) co_return;
    if (auto* collider = customer->GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

void PlayerTriggerHandler::OnTriggerExit(engine::Collider& other) {
    engine::SceneObject& volume = other.Object();
    if (volume.CompareTag("Customer") || volume.CompareTag("ReachPoint")) {
        // Leaving early loses all progress: a gauge at 0.9 starts again from 0 on the next visit.
        SetGaugeFill(0.0f);
        SetGaugeShown(false);
    } else if (volume.CompareTag("GasStation")) {
        if (Ride()) Ride()->HideFuelPanel();
    } else if (volume.CompareTag("ServiceStation")) {
        if (Ride()) Ride()->HideDemagePanel();
    }
}

void PlayerTriggerHandler::SetGaugeShown(bool shown) {
    if (parkingImg) parkingImg->Object().SetActive(shown);
}

void PlayerTriggerHandler::SetGaugeFill(float fill) {
    if (parkingImg) parkingImg->SetFillAmount(fill);
}

// Without a gauge image this stays at 0, below the 1 that a pick-up or a drop needs.
float PlayerTriggerHandler::GaugeFill() const { return parkingImg ? parkingImg->FillAmount() : 0.0f; }

// Takes back what PickUp set up: the vehicle is released, the fare stops, the line, plane and door
// marker go off, and the customer stops walking. The body and the door are looked up again if
// empty, so the call also works before Start has filled them.
void PlayerTriggerHandler::PlayerDie() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    if (rb) rb->SetKinematic(false);
    isAddFair = false;
    if (carpoints && carpoints->mapPath) carpoints->mapPath->SetEnabled(false);
    pickCustomer = false;
    if (navPlane) navPlane->SetActive(false);
    engine::Ref<engine::SceneObject> door = doorPosition;
    if (!door && carpoints) door = carpoints->DoorPosition;
    if (door) door->SetActive(false);
    if (_customerData) _customerData->move = false;
    // Runs two seconds later, so carpoints is tested again inside the call and not just when it is
    // scheduled.
    Invoke(
        [this] {
            if (carpoints && carpoints->PointsController) carpoints->PointsController->SetActive(true);
        },
        2.0f, "PointsController");
    engine::Log::Info("ride", "Player Die Before Sit");
}

// Works on the handler found under the selected taxi, which need not be this object.
void PlayerTriggerHandler::HideNavPlane() {
    if (!SpawnHandler::Selected_Taxi) return;
    auto* handler = SpawnHandler::Selected_Taxi->GetComponentInChildren<PlayerTriggerHandler>(true);
    if (handler && handler->navPlane) handler->navPlane->SetActive(false);
}

}  // namespace game
