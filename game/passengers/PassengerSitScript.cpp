/*
 * Runs a stunt level's passenger from pick-up to drop-off. OnCreate spawns the next passenger
 * model, and Start hands it to the selected vehicle's CharacterSittingScript. While the player
 * stays in the box, Update fills the gauge; a full gauge leads to Parked, whose routines play the
 * boarding and set isSit, and Update then glides the passenger to the seat. At an object tagged
 * dropPoint the vehicle's script parks, lets the passenger out and shows the completion screen.
 * The two scripts share state through VehicleManagerScript's static members, and the
 * inverse-kinematics classes pin limbs to points on the way.
 */
#include "game/passengers/PassengerSitScript.h"

#include <utility>

#include "engine/anim/Animator.h"
#include "engine/anim/Humanoid.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "game/cameras/CameraFollow.h"
#include "game/frontend/MenuSupport.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"
#include "packages/bike_physics/BicycleCamera.h"

namespace game {
namespace {

constexpr const char* kBox = "PassengerSitScript";
constexpr float kParkingSwingDegrees = 140.0f;
constexpr float kSettleSeconds = 3.5f;

// Looked up afresh on each call. The result is null when no vehicle is selected or it lacks the
// component, so callers must test it.
CharacterSittingScript* VehicleSeat() {
    return VehicleManagerScript::SelectedCar ? VehicleManagerScript::SelectedCar->GetComponent<CharacterSittingScript>()
                                             : nullptr;
}

void StopVehicle() {
    if (VehicleManagerScript::_rigidbody) VehicleManagerScript::_rigidbody->SetVelocity(engine::Vec3(0.0f));
}

void SetKinematic(bool kinematic) {
    if (VehicleManagerScript::_rigidbody) VehicleManagerScript::_rigidbody->SetKinematic(kinematic);
}

void ShowControls(bool shown) {
    if (GameManagerScript::instance) menu::SetShown(GameManagerScript::instance->Controls, shown, kBox, "Controls");
}

// The follow mode is set before the swing is requested. PassengerGoOut uses the same angle but
// runs ParkingSlomo instead.
void ParkingSwing() {
    CameraFollow* camera = CameraFollow::instance.Get();
    if (!camera) return;
    camera->mode = CameraFollow::Mode::SmoothFollow;
    camera->changeCamfor_Parking(kParkingSwingDegrees);
}

void SetPassengerBool(const engine::Ref<engine::SceneObject>& passenger, const char* name) {
    if (!passenger) return;
    if (auto* animator = passenger->GetComponentInChildren<engine::Animator>(true)) animator->SetBool(name, true);
}

// Places the vehicle on `spot` and holds it there.
void ParkOn(const engine::SceneObject& spot) {
    engine::SceneObject* car = VehicleManagerScript::SelectedCar.Get();
    if (!car) return;
    car->transform.SetPosition(spot.transform.Position());
    car->transform.SetRotation(spot.transform.Rotation());
    // The body gets the same pose as the transform, so the two agree before it turns kinematic.
    // PassengerSitIn releases this hold at its end; PassengerGoOut leaves the vehicle held.
    if (engine::Rigidbody* body = VehicleManagerScript::_rigidbody.Get()) {
        body->SetPosition(spot.transform.Position());
        body->SetRotation(spot.transform.Rotation());
    }
    SetKinematic(true);
}

}  // namespace

void PassengerSitScript::OnCreate() {
    ispark = false;
    instance = this;
    engine::PreferenceStore& prefs = engine::Prefs();
    // The first run reads 0 and picks index 1; a stored 4 wraps to 0. The new index is saved
    // before the checks below, so the cycle moves on even when no model can be spawned.
    const int n = NextPassenger(prefs.GetInt(kPassengerKey, 0));
    randomNum = n;
    prefs.SetInt(kPassengerKey, n);
    if (!menu::Present(static_cast<bool>(Passenger), kBox, "Passenger") ||
        !menu::Present(randomNum < static_cast<int>(passengers.size()), kBox, "passengers"))
        return;
    // Passenger is the holder that Update moves, and tempPassenger is the model beneath it that
    // carries the animation. An early return above leaves tempPassenger unset, which is why its
    // later uses test it.
    engine::SceneObject& model = passengers[static_cast<std::size_t>(randomNum)].InstantiateUnder(Passenger->transform);
    model.transform.SetLocalPosition(engine::Vec3(0.0f));
    model.transform.SetLocalRotation(engine::EulerDegrees(0.0f, 270.0f, 0.0f));
    tempPassenger = model;
}

// Needs OnCreate to have run and the vehicle to be selected already. Without a seat script
// passengerPosition gets no points from here, and an empty list keeps Update from gliding the
// passenger.
void PassengerSitScript::Start() {
    isSit = false;
    if (GameManagerScript::instance) ParkingBar = GameManagerScript::instance->ParkingBar;
    if (CharacterSittingScript* seat = VehicleSeat()) {
        passengerPosition = seat->passengerPosition;
        seat->Passenger = Passenger;
        seat->tempPassenger = tempPassenger;
    } else {
        menu::Present(false, kBox, "vehicle's CharacterSittingScript");
    }
}

void PassengerSitScript::Update() {
    const float dt = engine::Time::DeltaTime();
    // randomNum picks both the model and its seat point, so index 2 needs at least three entries
    // in passengerPosition.
    if (isSit && Passenger && randomNum < static_cast<int>(passengerPosition.size()) &&
        passengerPosition[static_cast<std::size_t>(randomNum)]) {
        engine::Transform& holder = Passenger->transform;
        const engine::Transform& seat = passengerPosition[static_cast<std::size_t>(randomNum)]->transform;
        // The steps scale with frame time: at 0.02 s the holder moves up to 0.1 m and turns up to
        // 0.01 degrees. Position alone decides arrival, so a 2 m glide ends after about 0.4 s with
        // at most 0.2 degrees turned.
        holder.SetPosition(engine::MoveTowards(holder.Position(), seat.Position(), kGlideSpeed * dt));
        holder.SetRotation(engine::RotateTowards(holder.Rotation(), seat.Rotation(), kGlideTurnDegrees * dt));
        if (engine::ApproximatelyEqual(holder.Position(), seat.Position())) {
            Invoke([this] { activeIk(); }, kSettleSeconds, "activeIk");
            menu::SetShown(passengerPickBox, false, kBox, "passengerPickBox");
            // From here the holder rides along as a child of the vehicle. Disabling the script
            // below ends the updates, so this arrival block is not repeated and activeIk is
            // scheduled once.
            if (VehicleManagerScript::SelectedCar) holder.SetParent(&VehicleManagerScript::SelectedCar->transform, true);
            StopVehicle();
            SetEnabled(false);
        }
    }
    // At 0.7 per second an empty gauge fills in about 1.43 s, and one left at half drains in about
    // 0.71 s.
    if (ParkingBar) ParkingBar->SetFillAmount(ParkingBar->FillAmount() + (ispark ? kGaugePerSecond : -kGaugePerSecond) * dt);
}

void PassengerSitScript::OnTriggerStay(engine::Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    ispark = true;
    // The comparison is exact, so it counts on the fill stopping at 1.0f rather than running past
    // it.
    if (ParkingBar && ParkingBar->FillAmount() == 1.0f) Parked();
}

// There is no tag test, so whichever collider leaves clears the flag; a player collider still
// inside sets it again on its next stay call.
void PassengerSitScript::OnTriggerExit(engine::Collider&) { ispark = false; }

// Uses ParkingBar without a test, because OnTriggerStay has just checked it. Any new caller must
// do the same.
void PassengerSitScript::Parked() {
    ParkingBar->SetFillAmount(0.0f);
    ParkingBar->Object().SetActive(false);
    ShowControls(false);
    ParkingSwing();
    ParkOn(Object());
    VehicleManagerScript::lastpointPosition = Object();
    if (auto* mesh = Object().GetComponent<engine::Renderer>()) mesh->SetEnabled(false);
    // With its colliders off the box stops reporting the player; otherwise the gauge could fill
    // again and start a second boarding.
    for (auto* collider : Object().GetComponents<engine::Collider>()) collider->SetEnabled(false);
    if (Object().transform.ChildCount() > 0) Object().transform.Child(0).Object().SetActive(false);
    StartRoutine(PassengerSitIn());
    StartRoutine(DestroyCollider());
    // Start gave the seat the holder; it now gets the model, so the later exit animation, voice
    // and walk act on the model itself.
    if (CharacterSittingScript* seat = VehicleSeat()) seat->Passenger = tempPassenger;
}

// Counted from parking, the glide is released at about 1.9 s, the door moves at 3.3 s, the
// controls return at 4.3 s and the vehicle is freed at 6.3 s.
engine::Routine PassengerSitScript::PassengerSitIn() {
    SetPassengerBool(tempPassenger, "idletocar");
    co_await engine::WaitSeconds(1.9f);
    if (GameManagerScript::instance) GameManagerScript::instance->Fading();
    SetPassengerBool(tempPassenger, "sitCar");
    // Lets Update start the glide, so it must not be set before the passenger has had time for the
    // walk to the car.
    isSit = true;
    co_await engine::WaitSeconds(0.4f);
    co_await engine::WaitSeconds(1.0f);
    if (CharacterSittingScript* seat = VehicleSeat(); seat && seat->rightDoor) {
        seat->rightDoor->SetEnabled(true);
        seat->rightDoor->CrossFade(0, 1.0f);
    }
    co_await engine::WaitSeconds(1.0f);
    ShowControls(true);
    StopVehicle();
    co_await engine::WaitSeconds(2.0f);
    // The speed is cleared before the body stops being kinematic, so the vehicle rejoins the
    // simulation at rest.
    StopVehicle();
    SetKinematic(false);
}

// Runs beside PassengerSitIn, whose glide starts at 1.9 s. That leaves about 2.1 s, or 10.5 m at
// the glide speed, before the model loses its own body and box.
engine::Routine PassengerSitScript::DestroyCollider() {
    co_await engine::WaitSeconds(4.0f);
    if (!tempPassenger) co_return;
    if (auto* body = tempPassenger->GetComponent<engine::Rigidbody>()) engine::SceneObject::Destroy(*body);
    if (auto* box = tempPassenger->GetComponent<engine::BoxCollider>()) engine::SceneObject::Destroy(*box);
}

void PassengerSitScript::activeIk() {
    if (barierAnim) barierAnim->SetEnabled(true);
    // Nothing else switches the seated pose on; the passenger's hands and feet go to its points now.
    if (tempPassenger)
        if (auto* pose = tempPassenger->GetComponentInChildren<IKScriptPassenger>(true)) pose->ikActive = true;
    // This comes at least 5.4 s after parking (1.9 s plus the 3.5 s settling time), later than the
    // controls' return at 4.3 s, so input pressed in between is dropped too.
    if (packages::bike_physics::BicycleCamera* bike = packages::bike_physics::BicycleCamera::instance.Get()) {
        bike->forwardInput = 0.0f;
        bike->backwardInput = 0.0f;
        bike->steerInput = 0.0f;
    }
}

// This isSit is separate from the field of the same name in PassengerSitScript; here it follows a
// plain delay of moveValue seconds.
void CharacterSittingScript::Start() {
    isSit = false;
    Invoke([this] { isSit = true; }, moveValue, "isSit");
}

// Idle until PassengerGoOut sets endpointMove. The walk covers 2 m in 4 s, and clearing the flag
// on arrival ends it.
void CharacterSittingScript::Update() {
    if (!endpointMove || !Passenger || !EndPoint) return;
    engine::Transform& walker = Passenger->transform;
    walker.SetPosition(engine::MoveTowards(walker.Position(), EndPoint->transform.Position(), kWalkSpeed * engine::Time::DeltaTime()));
    if (engine::ApproximatelyEqual(walker.Position(), EndPoint->transform.Position())) {
        endpointMove = false;
        StopVehicle();
    }
}

void CharacterSittingScript::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag("dropPoint")) return;
    // Switched off before the routine starts, so the same drop point cannot trigger a second exit.
    other.Object().SetActive(false);
    StartRoutine(PassengerGoOut());
}

// Counted from the trigger, the fade panel appears at 1.0 s, the vehicle jumps to its parking spot
// at 1.3 s, the door opens at 1.6 s, the passenger gets out from 1.8 s, and the walk and
// completion screen start at 5.0 s.
engine::Routine CharacterSittingScript::PassengerGoOut() {
    constexpr const char* kSeat = "CharacterSittingScript";
    co_await engine::WaitSeconds(1.0f);
    GameManagerScript* level = GameManagerScript::instance.Get();
    if (level) menu::SetShown(level->FadePanel, true, kSeat, "FadePanel");
    // The seated pose must go before the exit animation, or the hands and feet would still be
    // drawn to the seat points.
    if (Passenger)
        if (auto* pose = Passenger->GetComponentInChildren<IKScriptPassenger>(true)) pose->SetEnabled(false);
    ShowControls(false);
    if (CameraFollow* camera = CameraFollow::instance.Get()) {
        camera->mode = CameraFollow::Mode::SmoothFollow;
        camera->StartRoutine(camera->ParkingSlomo(kParkingSwingDegrees));
    }
    co_await engine::WaitSeconds(0.3f);
    if (menu::Present(static_cast<bool>(ParkingEndPoint), kSeat, "ParkingEndPoint")) ParkOn(*ParkingEndPoint);
    if (level) menu::SetShown(level->Fireworks, true, kSeat, "Fireworks");
    co_await engine::WaitSeconds(0.3f);
    if (rightDoor) rightDoor->SetBool("rightdoorout", true);
    co_await engine::WaitSeconds(0.2f);
    SetPassengerBool(Passenger, "outofcar");
    co_await engine::WaitSeconds(3.2f);
    if (Passenger)
        if (auto* voice = Passenger->GetComponentInChildren<engine::AudioSource>(true)) voice->Play();
    // The walk carries on in Update after this routine has ended, while the completion screen is
    // up.
    endpointMove = true;
    if (GameManagerScript::instance) GameManagerScript::instance->ShowGameComplete();
}

// The animator has to be assigned from outside, since this class does not look it up as Biker
// does. Nothing is applied until activeIk sets ikActive.
void IKScriptPassenger::OnInverseKinematics(int /*layer*/) {
    if (!animator || !ikActive) return;
    const std::pair<engine::AvatarIKGoal, const engine::Ref<engine::SceneObject>*> goals[] = {
        {engine::AvatarIKGoal::RightHand, &rightPoint},
        {engine::AvatarIKGoal::LeftHand, &leftPoint},
        {engine::AvatarIKGoal::LeftFoot, &Lfoot},
        {engine::AvatarIKGoal::RightFoot, &RFoot}};
    for (const auto& [goal, point] : goals) {
        animator->SetIKPositionWeight(goal, 1.0f);
        animator->SetIKRotationWeight(goal, 1.0f);
        if (!*point) continue;
        animator->SetIKPosition(goal, (*point)->transform.Position());
        animator->SetIKRotation(goal, (*point)->transform.Rotation());
    }
}

void Biker::Start() { animator = Object().GetComponent<engine::Animator>(); }

// Has no on-off switch like ikActive: with an animator present, the weights and the assigned
// points are applied on each call.
void Biker::OnInverseKinematics(int /*layer*/) {
    if (!animator) return;
    using engine::AvatarIKGoal;
    for (AvatarIKGoal goal : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand, AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
        animator->SetIKPositionWeight(goal, 1.0f);
        animator->SetIKRotationWeight(goal, 1.0f);
    }
    const std::pair<AvatarIKGoal, const engine::Ref<engine::SceneObject>*> goals[] = {
        {AvatarIKGoal::LeftHand, &leftHandkIK},
        {AvatarIKGoal::LeftFoot, &leftFootIK},
        {AvatarIKGoal::RightHand, &rightHandkIK},
        {AvatarIKGoal::RightFoot, &rightFootIK}};
    for (const auto& [goal, point] : goals) {
        if (!*point) continue;
        animator->SetIKPosition(goal, (*point)->transform.Position());
        animator->SetIKRotation(goal, (*point)->transform.Rotation());
    }
}

}  // namespace game
