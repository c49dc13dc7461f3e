/*
 * Builds the templates for the stunt level's vehicles and fits a rider to a bike.
 * StuntVehicleTemplates makes one template per taxi model; running it adds the bicycle controller
 * and the taxi model to a root, then the colliders, and last the stunt parts, which look up the
 * model's door by name. AddStuntParts joins the components: nitro gets the flames and particles,
 * and the car script gets nitro and the brake lamps. PoseRiderOnBike is a separate step for a
 * rider and a finished bike body, creating the points for hands and feet.
 */
#include "content/stunt/StuntVehicles.h"

#include <memory>
#include <string>

#include "content/city/CityLook.h"
#include "content/templates/ModelParts.h"
#include "content/templates/TaxiTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/passengers/PassengerSitScript.h"
#include "game/stunt/CarScript.h"
#include "game/vehicle/VehicleNitro1.h"
#include "packages/bike_physics/BicycleController.h"
#include "packages/stunt_physics/VehicleView.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
using packages::bike_physics::BicycleController;

constexpr int kPassengerSeats = 5;  // one seat point per passenger template

// The right door: "rightdoorout" swings it open for the passenger to climb out.
engine::AnimatorControllerRef StuntDoorController() {
    // Made on the first call and then shared. Each state holds a single pose, so the visible swing
    // comes from the 0.6 second blend between the states, not from keys inside one.
    static const engine::AnimatorControllerRef controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "StuntDoor";
        c->states.push_back({.name = "Closed", .duration = 1.0f, .loop = true, .keys = {{0.0f, {{"", {engine::EulerDegrees(0, 0, 0), std::nullopt}}}}}});
        c->states.push_back({.name = "Open", .duration = 1.0f, .loop = true, .keys = {{0.0f, {{"", {engine::EulerDegrees(0, -100, 0), std::nullopt}}}}}});
        c->defaultState = "Closed";
        c->bools.push_back({"rightdoorout", false});
        // No transition leads back to Closed, so clearing the bool alone does not shut the door.
        c->transitions.push_back({.from = "Closed", .to = "Open", .conditions = {{"rightdoorout", true}}, .blendSeconds = 0.6f});
        return c;
    }();
    return controller;
}

// Materials for the parts added here, made once by SharedLooks and reused, so building another
// vehicle creates no further copies.
struct Looks {
    engine::MaterialRef flame, flameCore, brake, nozzle;
};

const Looks& SharedLooks() {
    static const Looks looks{MakeMaterial("NitroFlame", {1.0f, 0.55f, 0.1f, 1.0f}, {1.0f, 0.5f, 0.05f, 1.0f}),
                             MakeMaterial("NitroCore", {0.6f, 0.85f, 1.0f, 1.0f}, {0.5f, 0.8f, 1.0f, 1.0f}),
                             MakeMaterial("BrakeLamp", {0.9f, 0.1f, 0.08f, 1.0f}, {0.6f, 0.02f, 0.02f, 1.0f}),
                             MakeMaterial("Nozzle", {0.25f, 0.25f, 0.28f, 1.0f})};
    return looks;
}

// An exhaust nozzle under the cab's back with its flame, shown while nitro burns.
SceneObject& AfterBurner(SceneObject& root, const char* name, float x) {
    const Looks& l = SharedLooks();
    // The nozzle hangs on the root and not on the flame object, so it stays visible while the
    // flame is switched off.
    AddPart(root, std::string(name) + "Nozzle", CylinderMesh(), l.nozzle, {x, 0.42f, -1.08f}, {0.14f, 0.16f, 0.14f}, {90, 0, 0});
    SceneObject& flame = root.CreateChild(name);
    flame.transform.SetLocalPosition({x, 0.42f, -1.2f});
    AddPart(flame, "Flame", SphereMesh(), l.flame, {0.0f, 0.0f, -0.22f}, {0.16f, 0.16f, 0.5f}, Vec3(0.0f), false);
    // The core shares the flame's front end: half the z scale added to the z offset gives 0.03 for
    // both (-0.22 + 0.25 and -0.1 + 0.13). The core is shorter and thinner, so it sits inside the
    // flame.
    AddPart(flame, "Core", SphereMesh(), l.flameCore, {0.0f, 0.0f, -0.1f}, {0.08f, 0.08f, 0.26f}, Vec3(0.0f), false);
    // Flame and core are children of this one object, so a single SetActive shows or hides both.
    flame.SetActive(false);
    return flame;
}

// Creates a particle object that starts inactive, so nothing shows until its holder activates it.
SceneObject& Particles(SceneObject& root, const char* name, Vec3 at, const engine::ParticleSystemDesc& desc) {
    SceneObject& o = root.CreateChild(name);
    o.transform.SetLocalPosition(at);
    o.transform.SetLocalRotation(engine::EulerDegrees(0.0f, 180.0f, 0.0f));  // they stream out behind
    o.AddComponent<engine::ParticleSystem>(desc);
    o.SetActive(false);
    return o;
}

void AddStuntParts(SceneObject& root, const StuntVehicleLinks& links) {
    root.SetTag("Player");
    // Where the cameras look and sit.
    SceneObject& look = root.CreateChild("LookAt");
    look.transform.SetLocalPosition({0.0f, 1.0f, 0.0f});
    SceneObject& driver = root.CreateChild("DriverView");
    driver.transform.SetLocalPosition({0.0f, 1.7f, 0.3f});
    SceneObject& orbit = root.CreateChild("OrbitView");
    orbit.transform.SetLocalPosition({0.0f, 1.2f, -0.3f});
    // The three view points are children of the root, so they move and turn with the vehicle
    // without any update of their own.
    auto& view = root.AddComponent<packages::stunt_physics::VehicleView>();
    view.lookAtPoint = look;
    view.driverViewPoint = driver;
    view.orbitViewPoint = orbit;
    view.viewDistance = 7.0f;
    view.viewHeight = 2.8f;

    const Looks& l = SharedLooks();
    // Both lamps sit under one object, which lets the car script hold a single reference for the
    // pair.
    SceneObject& brakes = root.CreateChild("BrakeLights");
    for (float x : {-0.42f, 0.42f})
        AddPart(brakes, "Lamp", BoxMesh(), l.brake, {x, 0.62f, -1.04f}, {0.12f, 0.08f, 0.03f}, Vec3(0.0f), false);

    auto& nitro = root.AddComponent<game::VehicleNitro1>();
    nitro.startLook = 62.0f;
    nitro.EndLook = 78.0f;
    nitro.Car1AfterBurner1 = AfterBurner(root, "AfterBurner1", -0.3f);
    nitro.Car1AfterBurner2 = AfterBurner(root, "AfterBurner2", 0.3f);
    // At 90 particles a second living 0.35 seconds, about 32 exist at once, well under the limit
    // of 80. World space leaves emitted particles behind as the vehicle moves on.
    nitro.nosparticles = Particles(root, "NosParticles", {0.0f, 0.42f, -1.3f},
                                   {.startLifetime = 0.35f, .startSpeed = 7.0f, .startSize = 0.18f,
                                    .startColor = {1.0f, 0.62f, 0.2f, 0.85f}, .emissionRate = 90.0f, .maxParticles = 80,
                                    .coneAngle = 10.0f, .coneRadius = 0.2f, .simulationSpace = engine::ParticleSpace::World});
    // With no steady emission and no looping, the effect is one burst of 40 particles, spread in
    // all directions by the 180 degree cone.
    SceneObject& pickup = Particles(root, "NitroParticles", {0.0f, 1.0f, 0.0f},
                                    {.duration = 1.0f, .looping = false, .startLifetime = 0.7f, .startSpeed = 4.0f,
                                     .startSize = 0.2f, .startColor = {0.4f, 0.8f, 1.0f, 0.9f}, .emissionRate = 0.0f,
                                     .bursts = {{0.0f, 40}}, .maxParticles = 60, .coneAngle = 180.0f});
    // The source starts without a clip, so one has to be assigned before it can sound.
    pickup.AddComponent<engine::AudioSource>(engine::AudioSourceDesc{.clip = nullptr, .volume = 0.7f});
    nitro.nitroparticles = pickup;

    auto& car = root.AddComponent<game::CarScript>();
    car.BrakeLights = brakes;
    car.vehicleNitro = nitro;

    auto& seat = root.AddComponent<game::CharacterSittingScript>();
    SceneObject& seatPoint = root.CreateChild("PassengerSeat");
    seatPoint.transform.SetLocalPosition(taxi_points::kSitting + Vec3(0.0f, 0.0f, 0.02f));
    // All five entries refer to the same point, so any index from 0 to 4 seats the passenger in
    // the same place.
    for (int i = 0; i < kPassengerSeats; ++i) seat.passengerPosition.emplace_back(seatPoint);
    seat.moveValue = 1.0f;
    seat.EndPoint = links.passengerEndPoint;
    seat.ParkingEndPoint = links.parkingEndPoint;
    if (SceneObject* door = FindDescendant(root, "Door"))
        if (auto* animator = door->GetComponent<engine::Animator>()) {
            // Replaces whatever controller the door had with the one that knows "rightdoorout". If
            // the model has no "Door", or it has no Animator, rightDoor keeps its default.
            animator->SetController(StuntDoorController());
            seat.rightDoor = animator;
        }
}

void BuildStuntVehicle(SceneObject& root, const TaxiModel& m, const StuntVehicleLinks& links) {
    BicycleController& bike = BicycleController::AddTo(root, m.bike);
    BuildTaxiModel(root, m);
    // The parts exist only after BuildTaxiModel has run. The results are dereferenced without a
    // check, so every taxi model must contain descendants with these names.
    bike.wheelVisuals = {*FindDescendant(root, "WheelFront"), *FindDescendant(root, "WheelRearLeft"),
                         *FindDescendant(root, "WheelRearRight")};
    bike.leanBody = *FindDescendant(root, "Body");
    // The box runs from 0.3 above the origin up to the roof: with a roofHeight of 1.9 it is 1.6
    // high and centred at 1.1.
    root.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
        .size = {1.16f, m.roofHeight - 0.3f, 1.02f}, .center = {0.0f, (m.roofHeight + 0.3f) * 0.5f, -0.57f}});
    // The front box reaches back to z -0.075 while the cab's box ends at -0.06, so the two overlap
    // slightly and leave no gap.
    root.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {0.5f, 1.2f, 1.15f}, .center = {0.0f, 1.0f, 0.5f}});
    AddStuntParts(root, links);
}

}  // namespace

std::vector<engine::Template> StuntVehicleTemplates(const StuntVehicleLinks& links) {
    std::vector<engine::Template> out;
    // The model is captured by reference, so the list from TaxiModels must outlive the templates.
    // The links are captured by copy and may go out of scope in the caller.
    for (const TaxiModel& m : TaxiModels())
        out.emplace_back("Stunt" + m.name, [&m, links](SceneObject& root) { BuildStuntVehicle(root, m, links); });
    return out;
}

// Call it once per rider and body: each call adds another Biker and new grip and foot objects.
void PoseRiderOnBike(SceneObject& rider, SceneObject& body) {
    // The rider's animation with its inverse-kinematics pass, made once from the one it has.
    if (auto* animator = rider.GetComponent<engine::Animator>(); animator && animator->Controller()) {
        // The controller is copied so that the shared original keeps its own ikPass setting. The
        // static is filled from the first rider only; later riders get that same copy, so all of
        // them must use the same base controller.
        static const engine::AnimatorControllerRef withPass = [&] {
            auto c = std::make_shared<engine::AnimatorController>(*animator->Controller());
            c->ikPass = true;
            return engine::AnimatorControllerRef(c);
        }();
        animator->SetController(withPass);
    }
    auto& biker = rider.AddComponent<game::Biker>();
    // Grips at the handlebar's ends, palms down.
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& grip = body.CreateChild(side < 0.0f ? "GripLeft" : "GripRight");
        grip.transform.SetLocalPosition({0.25f * side, 1.1f, 0.8f});
        (side < 0.0f ? biker.leftHandkIK : biker.rightHandkIK) = grip;
    }
    // A foot point on each pedal facing forward; the right pedal is the left one mirrored.
    for (const char* name : {"PedalLeft", "PedalRight"}) {
        SceneObject* pedal = FindDescendant(body, name);
        // A body without this pedal is accepted; the matching foot target is then left unset.
        if (!pedal) continue;
        SceneObject& foot = pedal->CreateChild("FootPoint");
        // Index 5 is the first letter after "Pedal", which is L or R.
        const bool right = name[5] == 'R';
        // The half turn cancels the mirrored pedal's heading, so both feet point forward.
        if (right) foot.transform.SetLocalRotation(engine::EulerDegrees(0.0f, 180.0f, 0.0f));
        (right ? biker.rightFootIK : biker.leftFootIK) = foot;
    }
}

}  // namespace content
