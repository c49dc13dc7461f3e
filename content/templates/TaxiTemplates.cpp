/*
 * Builds the bicycle taxis from simple meshes and components, driven by a table of model
 * descriptions that is filled once. Each model is turned into a set of materials, and BuildBody
 * uses both to assemble the visible taxi and hand back the parts that move. A showroom build stops
 * there; a template build goes on to add the bicycle controller, colliders, ride points, route
 * line and trigger handling, and links them by reference. Some children are found again by name
 * ("Crank", "PedalLeft", "PedalRight", "RimAnchor"), so a renamed child must be renamed at its
 * lookup too.
 */
#include "content/templates/TaxiTemplates.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/city/CityLook.h"
#include "content/templates/AnimationControllers.h"
#include "content/templates/CharacterModel.h"
#include "content/templates/ModelParts.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/persistence/VehicleInfoGameplay.h"
#include "game/ride/CarPoints.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/PlayerTriggerHandler.h"
#include "game/ride/PointsController.h"
#include "game/vehicle/Padel.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
using packages::bike_physics::BicycleController;
using packages::bike_physics::BicycleDesc;

// Colours and materials of one model, shared by every copy.
struct TaxiLook {
    // Materials are shared between parts: seat also covers the roof rack's bundle, dark also
    // serves the pedal treads and the number plate's frame, and cab also colours the door.
    engine::MaterialRef frame, cab, canopy, seat, trim, metal, tyre, dark, lamp, plate, arrow;
    CharacterLook rider;
    CharacterMaterials riderMaterials;
};

// Turns a model's colours into materials. Frame, cab, canopy, seat and trim carry the model's name
// and colour; the rest have the same name and colour for every model.
TaxiLook MakeLook(const TaxiModel& m) {
    TaxiLook l;
    l.frame = MakeMaterial(m.name + "Frame", m.frame);
    l.cab = MakeMaterial(m.name + "Cab", m.cab);
    l.canopy = MakeMaterial(m.name + "Canopy", m.canopy);
    l.seat = MakeMaterial(m.name + "Seat", m.seat);
    l.trim = MakeMaterial(m.name + "Trim", m.trimColour);
    l.metal = MakeMaterial("Chrome", {0.75f, 0.76f, 0.78f, 1.0f});
    l.tyre = MakeMaterial("Tyre", {0.08f, 0.08f, 0.09f, 1.0f});
    l.dark = MakeMaterial("Saddle", {0.12f, 0.1f, 0.09f, 1.0f});
    l.lamp = MakeMaterial("Headlamp", {1.0f, 0.97f, 0.85f, 1.0f}, {0.9f, 0.85f, 0.6f, 1.0f});
    l.plate = MakeMaterial("NumberPlate", {0.96f, 0.85f, 0.25f, 1.0f});
    l.arrow = MakeMaterial("PlayerArrow", {1.0f, 0.85f, 0.1f, 1.0f}, {0.9f, 0.7f, 0.05f, 1.0f});
    // The rider's top is a paler version of the frame colour. For the Racer, red 0.82 becomes 0.82
    // * 0.6 + 0.3 = 0.792. The 0.4 added to alpha brings 1.0 * 0.6 back to 1.0, so the top stays
    // opaque.
    l.rider = CharacterLook{.skin = {0.72f, 0.52f, 0.38f, 1.0f},
                            .top = m.frame * 0.6f + Vec4(0.3f, 0.3f, 0.3f, 0.4f),
                            .bottom = {0.18f, 0.2f, 0.28f, 1.0f},
                            .hat = true};
    // The character's materials are made here once with the rest of the look, so FrontBody can
    // reuse them for each copy built from it.
    l.riderMaterials = MakeCharacterMaterials(l.rider);
    return l;
}

// Makes one wheel centred on `at`, in the root's frame. The object itself carries no scale, so its
// children keep their own proportions while the whole wheel turns.
SceneObject& Wheel(SceneObject& root, const char* name, Vec3 at, float radius, const TaxiLook& l) {
    SceneObject& wheel = root.CreateChild(name);
    wheel.transform.SetLocalPosition(at);
    // The controller turns the wheel object about its x axle; the tyre's cylinder lies along it.
    AddPart(wheel, "Tyre", CylinderMesh(), l.tyre, Vec3(0.0f), {radius * 2.0f, 0.07f, radius * 2.0f}, {0, 0, 90});
    // The hub is 0.09 wide against the tyre's 0.07, so it stands out 0.01 on each side.
    AddPart(wheel, "Hub", CylinderMesh(), l.metal, Vec3(0.0f), {0.1f, 0.09f, 0.1f}, {0, 0, 90});
    AddPart(wheel, "Spokes", BoxMesh(), l.metal, Vec3(0.0f), {0.02f, radius * 1.8f, 0.03f});
    AddPart(wheel, "Spokes2", BoxMesh(), l.metal, Vec3(0.0f), {0.02f, 0.03f, radius * 1.8f});
    // Holds only the rim the vehicle record fits; the rim models are thinner than this tyre,
    // so the anchor widens them along the axle to show on both faces.
    wheel.CreateChild("RimAnchor").transform.SetLocalScale({1.5f, 1.0f, 1.0f});
    return wheel;
}

// The crank: a pivot turning about its own x axle with two arms and a pedal at each end.
SceneObject& Crank(SceneObject& body, const TaxiLook& l) {
    // The pivot hangs from the body rather than the root, so crank and pedals lean with the frame.
    SceneObject& crank = body.CreateChild("Crank");
    crank.transform.SetLocalPosition({0.0f, 0.34f, 0.36f});
    AddPart(crank, "Axle", CylinderMesh(), l.metal, Vec3(0.0f), {0.16f, 0.04f, 0.16f}, {0, 0, 90});
    for (float side : {-1.0f, 1.0f}) {
        // The arms point opposite ways, so one pedal is up while the other is down.
        const Vec3 end(0.1f * side, -0.15f * side, 0.0f);
        // The arm is centred halfway to the pedal's height. On the left the pedal end is at y
        // 0.15, so the arm's centre is at 0.075 and its 0.17 length reaches from just past the
        // axle to just past the pedal.
        AddPart(crank, side < 0.0f ? "ArmLeft" : "ArmRight", BoxMesh(), l.metal, end * Vec3(1.0f, 0.5f, 1.0f),
                {0.03f, 0.17f, 0.04f});
        SceneObject& pedal = crank.CreateChild(side < 0.0f ? "PedalLeft" : "PedalRight");
        // Pushes the pedal 0.05 further out than the arm: the arms sit at x -0.1 and 0.1, the
        // pedals at -0.15 and 0.15.
        pedal.transform.SetLocalPosition(end + Vec3(0.05f * side, 0.0f, 0.0f));
        // The right pedal is the left one mirrored: turning forward about its own axle it
        // turns back against the crank, as the left one does turning backward.
        if (side > 0.0f) pedal.transform.SetLocalRotation(engine::EulerDegrees(0.0f, 180.0f, 0.0f));
        AddPart(pedal, "Tread", BoxMesh(), l.dark, Vec3(0.0f), {0.1f, 0.025f, 0.07f});
    }
    return crank;
}

// The rider's half: frame, fork, handlebar, crank and the pedalling rider. It leans into turns.
SceneObject& FrontBody(SceneObject& root, const TaxiLook& l) {
    // The body is given no position of its own, so the numbers below are in the same frame as the
    // cab's and the wheels'. Whatever must lean with the rider belongs under it.
    SceneObject& body = root.CreateChild("Body");
    AddPart(body, "TopTube", BoxMesh(), l.frame, {0.0f, 0.82f, 0.52f}, {0.06f, 0.06f, 0.72f}, {-12, 0, 0});
    AddPart(body, "DownTube", BoxMesh(), l.frame, {0.0f, 0.55f, 0.55f}, {0.06f, 0.06f, 0.78f}, {28, 0, 0});
    AddPart(body, "SeatPost", CylinderMesh(), l.metal, {0.0f, 0.8f, 0.22f}, {0.045f, 0.42f, 0.045f});
    AddPart(body, "Saddle", BoxMesh(), l.dark, {0.0f, 1.02f, 0.22f}, {0.17f, 0.06f, 0.27f});
    AddPart(body, "Fork", CylinderMesh(), l.frame, {0.0f, 0.62f, 0.92f}, {0.05f, 0.78f, 0.05f}, {-14, 0, 0});
    AddPart(body, "Stem", CylinderMesh(), l.metal, {0.0f, 1.04f, 0.84f}, {0.04f, 0.14f, 0.04f});
    AddPart(body, "Handlebar", CylinderMesh(), l.metal, {0.0f, 1.1f, 0.8f}, {0.035f, 0.58f, 0.035f}, {0, 0, 90});
    AddPart(body, "Headlamp", SphereMesh(), l.lamp, {0.0f, 0.98f, 0.98f}, {0.12f, 0.12f, 0.1f}, Vec3(0.0f), false);
    Crank(body, l);
    AddPart(body, "ChainGuard", BoxMesh(), l.frame, {0.05f, 0.32f, -0.05f}, {0.02f, 0.1f, 0.75f});
    SceneObject& rider = body.CreateChild("Rider");
    rider.transform.SetLocalPosition({0.0f, 0.12f, 0.2f});
    BuildCharacter(rider, l.rider, l.riderMaterials);
    // The animator is part of the look, so showroom taxis have it as well.
    rider.AddComponent<engine::Animator>(engine::AnimatorDesc{.controller = RiderController()});
    return body;
}

// What sets a model apart besides its colours: a luggage rack, or racing stripes and a spoiler.
void Trim(SceneObject& cab, const TaxiModel& m, const TaxiLook& l) {
    // Every rack and spoiler height is counted from the roof, so they follow the model's roof
    // height. On the Cargo, with a roof at 1.85, the rack sits at 1.94 and the crate is centred at
    // 2.05.
    const float roof = m.roofHeight;
    switch (m.trim) {
        case TaxiTrim::Plain: break;
        case TaxiTrim::RoofRack:
            for (float x : {-0.5f, 0.5f})
                AddPart(cab, "RackRail", BoxMesh(), l.metal, {x, roof + 0.09f, -0.57f}, {0.04f, 0.04f, 0.98f});
            for (float z : {-0.98f, -0.16f})
                AddPart(cab, "RackBar", BoxMesh(), l.metal, {0.0f, roof + 0.09f, z}, {1.04f, 0.04f, 0.04f});
            AddPart(cab, "Crate", BoxMesh(), l.trim, {-0.12f, roof + 0.2f, -0.62f}, {0.62f, 0.22f, 0.5f});
            AddPart(cab, "Bundle", CylinderMesh(), l.seat, {0.3f, roof + 0.16f, -0.45f}, {0.22f, 0.34f, 0.22f}, {90, 0, 0});
            break;
        case TaxiTrim::RacingStripes:
            // Each stripe is a thin box sunk partly into its panel, so that its face stands clear
            // and does not flicker against the panel's. Here the panel's outer face is at x -0.575
            // and the stripe's at -0.586. If a panel moves or changes thickness, its stripe must
            // move with it.
            AddPart(cab, "StripeLeft", BoxMesh(), l.trim, {-0.58f, 0.74f, -0.57f}, {0.012f, 0.09f, 0.82f}, Vec3(0.0f), false);
            AddPart(cab, "StripeRear", BoxMesh(), l.trim, {0.0f, 0.82f, -1.028f}, {1.0f, 0.09f, 0.012f}, Vec3(0.0f), false);
            AddPart(cab, "StripeFront", BoxMesh(), l.trim, {0.0f, 0.6f, -0.132f}, {1.0f, 0.09f, 0.012f}, Vec3(0.0f), false);
            AddPart(cab, "StripeValance", BoxMesh(), l.trim, {0.0f, roof - 0.08f, -0.022f}, {1.18f, 0.05f, 0.012f},
                    Vec3(0.0f), false);
            AddPart(cab, "Spoiler", BoxMesh(), l.trim, {0.0f, roof + 0.1f, -1.06f}, {1.1f, 0.04f, 0.22f}, {-12, 0, 0});
            for (float x : {-0.45f, 0.45f})
                AddPart(cab, "SpoilerPost", BoxMesh(), l.metal, {x, roof + 0.05f, -1.02f}, {0.04f, 0.08f, 0.04f});
            break;
    }
}

// The covered passenger seat behind the rider, open on the right where the door is.
void Cab(SceneObject& root, const TaxiModel& m, const TaxiLook& l) {
    // The cab hangs from the root and not from the leaning body, so it stays upright when the
    // rider's half leans.
    SceneObject& cab = root.CreateChild("Cab");
    const float roof = m.roofHeight;
    AddPart(cab, "Floor", BoxMesh(), l.cab, {0.0f, 0.27f, -0.58f}, {1.1f, 0.06f, 0.9f});
    // The cushion is 0.14 thick, so lowering its centre by 0.07 puts its upper face exactly at
    // kSeatTop, the height SittingCube is placed at too.
    AddPart(cab, "Seat", BoxMesh(), l.seat, {0.0f, taxi_points::kSeatTop - 0.07f, -0.64f}, {0.95f, 0.14f, 0.5f});
    AddPart(cab, "SeatBase", BoxMesh(), l.cab, {0.0f, 0.48f, -0.64f}, {0.95f, 0.3f, 0.5f});
    AddPart(cab, "Backrest", BoxMesh(), l.seat, {0.0f, 1.02f, -0.92f}, {0.95f, 0.52f, 0.1f});
    AddPart(cab, "LeftPanel", BoxMesh(), l.cab, {-0.55f, 0.68f, -0.57f}, {0.05f, 0.66f, 0.82f});
    AddPart(cab, "RearPanel", BoxMesh(), l.cab, {0.0f, 0.62f, -1.0f}, {1.12f, 0.74f, 0.05f});
    AddPart(cab, "FrontPanel", BoxMesh(), l.cab, {0.0f, 0.5f, -0.16f}, {1.12f, 0.4f, 0.05f});
    // Four corner posts run from y 0.65 up to the roof: the centre is the mean of the two heights
    // and the length their difference. For a roof at 1.8 that gives a centre of 1.225 and a length
    // of 1.15.
    for (float x : {-0.54f, 0.54f})
        for (float z : {-0.16f, -0.99f})
            AddPart(cab, "Post", CylinderMesh(), l.metal, {x, (0.65f + roof) * 0.5f, z}, {0.04f, roof - 0.65f, 0.04f});
    AddPart(cab, "Roof", BoxMesh(), l.canopy, {0.0f, roof, -0.57f}, {1.22f, 0.06f, 1.05f});
    AddPart(cab, "Valance", BoxMesh(), l.cab, {0.0f, roof - 0.08f, -0.04f}, {1.22f, 0.12f, 0.03f});
    for (float x : {-0.5f, 0.5f})
        AddPart(cab, "Mudguard", BoxMesh(), l.frame, {x, 0.64f, -0.55f}, {0.14f, 0.04f, 0.72f});
    AddPart(cab, "Axle", CylinderMesh(), l.metal, {0.0f, 0.25f, -0.55f}, {0.05f, 1.0f, 0.05f}, {0, 0, 90});
    // The number plate on the back, where the showroom's plate view looks.
    AddPart(cab, "PlateFrame", BoxMesh(), l.dark, {0.0f, 0.5f, -1.03f}, {0.36f, 0.15f, 0.02f});
    // The plate's face is at z -1.047 and its frame's at -1.04, so the plate shows in front of the
    // frame.
    AddPart(cab, "Plate", BoxMesh(), l.plate, {0.0f, 0.5f, -1.042f}, {0.32f, 0.11f, 0.01f}, Vec3(0.0f), false);
    Trim(cab, m, l);
}

// What the ride needs of the door. `handle` is the empty "ikRight" object that marks the hand's
// place, not the visible "Handle" box.
struct DoorParts {
    SceneObject* door;
    SceneObject* handle;
};

// The door on the right side, hinged at its front edge; its animator swings it out and back.
DoorParts Door(SceneObject& root, const TaxiLook& l) {
    SceneObject& door = root.CreateChild("Door");
    // The object's origin is the hinge line, so turning it swings the door. The parts are
    // therefore offset backwards from it: the panel runs from z -0.01 to -0.67.
    door.transform.SetLocalPosition({0.57f, 0.3f, -0.2f});
    AddPart(door, "Panel", BoxMesh(), l.cab, {0.0f, 0.33f, -0.34f}, {0.04f, 0.56f, 0.66f});
    AddPart(door, "Handle", BoxMesh(), l.metal, {0.04f, 0.42f, -0.58f}, {0.03f, 0.03f, 0.1f});
    // The hand point is a child of the door, so it travels with the handle as the door swings. It
    // sits 0.04 further out than the handle and is turned to face the taxi.
    SceneObject& hand = door.CreateChild("ikRight");
    hand.transform.SetLocalPosition({0.08f, 0.42f, -0.58f});
    hand.transform.SetLocalRotation(engine::EulerDegrees(0.0f, -90.0f, 0.0f));
    door.AddComponent<engine::Animator>(engine::AnimatorDesc{.controller = DoorController()});
    return {&door, &hand};
}

// The parts the ride's components move.
struct BodyParts {
    // These point at objects created under the root and do not own them. The cab is absent because
    // no component here needs it.
    SceneObject* front;
    SceneObject* rearLeft;
    SceneObject* rearRight;
    SceneObject* leanBody;
    DoorParts door;
};

// The taxi as it looks: wheels at rest on their suspension, the rider's half, the cab, the door.
BodyParts BuildBody(SceneObject& root, const TaxiModel& m, const TaxiLook& l) {
    const BicycleDesc& d = m.bike;
    // The suspension hangs the wheel below its mount by the rest length. The front mount's height
    // is used for all three wheels, so a model's rear mounts are expected to be at that height
    // too.
    const float wheelY = d.frontWheel.y - d.suspensionRestLength;
    BodyParts parts{};
    parts.front = &Wheel(root, "WheelFront", {d.frontWheel.x, wheelY, d.frontWheel.z}, d.wheelRadius, l);
    parts.rearLeft = &Wheel(root, "WheelRearLeft", {d.rearLeftWheel.x, wheelY, d.rearLeftWheel.z}, d.wheelRadius, l);
    parts.rearRight = &Wheel(root, "WheelRearRight", {d.rearRightWheel.x, wheelY, d.rearRightWheel.z}, d.wheelRadius, l);
    parts.leanBody = &FrontBody(root, l);
    Cab(root, m, l);
    parts.door = Door(root, l);
    return parts;
}

// Builds the complete playable taxi on `root`. Objects are created before the components that
// refer to them, and CarPoints before the handler that takes it, so keep that order when adding
// more.
void BuildTaxi(SceneObject& root, const TaxiModel& m, const TaxiLook& l) {
    root.SetTag("Player");
    BicycleController& bike = BicycleController::AddTo(root, m.bike);
    const BodyParts body = BuildBody(root, m, l);
    // The order is front, rear left, rear right, the same as in the rim list at the end of this
    // function.
    bike.wheelVisuals = {*body.front, *body.rearLeft, *body.rearRight};
    bike.leanBody = *body.leanBody;
    // The crank turns with the bicycle's speed and keeps the pedals level.
    SceneObject& crank = *FindDescendant(*bike.leanBody, "Crank");
    auto& padel = crank.AddComponent<game::Padel>();
    padel.linkToBike = bike;
    padel.pedalLeft = FindDescendant(crank, "PedalLeft");
    padel.pedalRight = FindDescendant(crank, "PedalRight");
    const DoorParts& door = body.door;

    // The body: the cab and the rider, clear of the ground so kerbs pass under it.
    root.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDesc{.size = {1.16f, m.roofHeight - 0.3f, 1.02f}, .center = {0.0f, (m.roofHeight + 0.3f) * 0.5f, -0.57f}});
    // The two boxes together cover the taxi lengthwise. The cab's runs from y 0.3 to the roof and
    // z -1.08 to -0.06; the rider's runs from y 0.4 to 1.6 and z -0.075 to 1.075, so they overlap
    // slightly and leave no gap between them.
    root.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDesc{.size = {0.5f, 1.2f, 1.15f}, .center = {0.0f, 1.0f, 0.5f}});

    // Where a customer stands to open the door (facing it), sits, and steps off (facing away).
    SceneObject& doorPosition = root.CreateChild("DoorPosition");
    doorPosition.SetTag("doorPos");
    doorPosition.SetLayer(kZoneLayer);
    doorPosition.transform.SetLocalPosition(taxi_points::kDoor);
    doorPosition.transform.SetLocalRotation(engine::EulerDegrees(0.0f, -90.0f, 0.0f));
    // The box is raised by half its height, so it stands on the door point instead of being
    // centred on it. It spans x 0.9 to 1.8, clear of the cab's collider, which ends at 0.58.
    doorPosition.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDesc{.size = {0.9f, 1.8f, 0.9f}, .center = {0.0f, 0.9f, 0.0f}, .isTrigger = true});
    // Starts switched off, like navPlane and the arrow below. CarPoints is given the reference to
    // it.
    doorPosition.SetActive(false);
    SceneObject& sitting = root.CreateChild("SittingPosition");
    sitting.transform.SetLocalPosition(taxi_points::kSitting);
    SceneObject& exit = root.CreateChild("ExitPosition");
    exit.transform.SetLocalPosition(taxi_points::kExit);
    exit.transform.SetLocalRotation(engine::EulerDegrees(0.0f, 90.0f, 0.0f));
    SceneObject& sittingCube = root.CreateChild("SittingCube");
    sittingCube.transform.SetLocalPosition({0.0f, taxi_points::kSeatTop, -0.64f});
    SceneObject& obstacle = root.CreateChild("MeshObstacle");

    // Walkable ground around the taxi for the boarding customer, shown only while one walks up.
    SceneObject& navPlane = root.CreateChild("navPlane");
    // The plane reaches from x -3.6 to 4.4 and z -4.3 to 3.7, which takes in both the door point
    // and the exit point on the right side.
    navPlane.transform.SetLocalPosition({0.4f, -0.06f, -0.3f});
    navPlane.AddComponent<engine::NavMeshSource>(
        engine::NavSourceDesc{.mesh = engine::Mesh::Plane(8.0f, 8.0f, 1), .area = engine::NavArea::Walkable});
    navPlane.SetActive(false);

    // The pick-up controller: a large volume with a body of its own, so its meetings are its own.
    SceneObject& points = root.CreateChild("PointsController");
    // Kinematic and without gravity, so physics neither drops it nor pushes it away from the taxi
    // it hangs under.
    points.AddComponent<engine::Rigidbody>(engine::BodyDesc{.useGravity = false, .isKinematic = true});
    // A trigger reports overlaps without blocking, which a sphere of 100 metres around the taxi
    // must not do.
    points.AddComponent<engine::SphereCollider>(
        engine::SphereColliderDesc{.radius = taxi_points::kPickUpRadius, .isTrigger = true});
    points.AddComponent<game::PointsController>().carTrans = root;

    // Seen from the map camera only: where the player is.
    SceneObject& arrow = root.CreateChild("Arrow");
    arrow.SetLayer(kMapIconLayer);
    // The layer is set on each part as well as on the parent, since the parts are the objects that
    // carry the meshes.
    AddPart(arrow, "Shaft", BoxMesh(), l.arrow, {0.0f, 68.0f, -5.0f}, {7.0f, 0.5f, 14.0f}, Vec3(0.0f), false)
        .SetLayer(kMapIconLayer);
    // A square turned by 45 degrees makes the arrowhead: its corner reaches about 9.9 ahead of its
    // centre, to z 14.9, and its rear half merges with the shaft, which ends at z 2.
    AddPart(arrow, "Tip", BoxMesh(), l.arrow, {0.0f, 68.0f, 5.0f}, {14.0f, 0.5f, 14.0f}, {0, 45, 0}, false)
        .SetLayer(kMapIconLayer);
    arrow.SetActive(false);

    // The route line's path agent: it only lends its path, so it never walks.
    SceneObject& pathAgent = root.CreateChild("PathAgent");
    // The mask holds only the Road area, so the route keeps to roads and does not cut across the
    // walkable plane around the taxi.
    auto& agent = pathAgent.AddComponent<engine::NavMeshAgent>(
        engine::NavAgentDesc{.areaMask = engine::NavAreaMask(engine::NavArea::Road), .updateRotation = false});
    agent.SetEnabled(false);

    // Also starts disabled, with its agent already set. CarPoints receives it below.
    auto& mapPath = root.AddComponent<game::DrawMapPath>();
    mapPath.agent = agent;
    mapPath.SetEnabled(false);

    // Gathers the ride's places and parts in one component, so that the trigger handler reaches
    // them through a single reference.
    auto& carPoints = root.AddComponent<game::CarPoints>();
    carPoints.DoorPosition = doorPosition;
    carPoints.SittingPosition = sitting;
    carPoints.ExitPosition = exit;
    carPoints.meshObstacle = obstacle;
    carPoints.Door = *door.door;
    carPoints.SittingCube = sittingCube;
    carPoints.PointsController = points;
    carPoints.mapPath = mapPath;

    auto& handler = root.AddComponent<game::PlayerTriggerHandler>();
    handler.navPlane = navPlane;
    handler.ikRight = *door.handle;
    handler.Arrow = arrow;
    handler.carpoints = carPoints;

    auto& rims = root.AddComponent<game::VehicleInfoGameplay>();
    rims.fileName = "vehicle_info.dat";
    // Rims go on the anchors and not on the wheels, so they get the anchor's widening and still
    // turn with the wheel. Every wheel must have a "RimAnchor" child, because the result of the
    // search is used unchecked.
    for (SceneObject* wheel : {body.front, body.rearLeft, body.rearRight})
        rims.wheelTransforms.push_back(wheel->transform.Find("RimAnchor")->Object());
}

// Builds the model table. A field left out keeps its default from TaxiModel or BicycleDesc, so
// changing a default changes every model that does not set it; Classic sets nothing but its names.
// The order here is the vehicle-number order, so inserting or moving a model renumbers those after
// it.
std::vector<TaxiModel> MakeModels() {
    std::vector<TaxiModel> models;
    models.push_back({.name = "Classic", .shownName = "Classic"});
    BicycleDesc rickshaw{};
    rickshaw.mass = 155.0f;
    rickshaw.cruiseSpeed = 6.4f;
    rickshaw.tyreGrip = 1.95f;
    models.push_back({.name = "Rickshaw",
                      .bike = rickshaw,
                      .frame = {0.55f, 0.08f, 0.08f, 1.0f},
                      .cab = {0.93f, 0.88f, 0.74f, 1.0f},
                      .canopy = {0.7f, 0.1f, 0.12f, 1.0f},
                      .seat = {0.2f, 0.2f, 0.45f, 1.0f},
                      .roofHeight = 1.9f,
                      .shownName = "Rickshaw"});
    BicycleDesc sport{};
    sport.mass = 128.0f;
    sport.cruiseSpeed = 7.6f;
    sport.boostSpeed = 15.0f;
    sport.maxSteerDegrees = 32.0f;
    models.push_back({.name = "Sport",
                      .bike = sport,
                      .frame = {0.1f, 0.25f, 0.65f, 1.0f},
                      .cab = {0.95f, 0.95f, 0.95f, 1.0f},
                      .canopy = {0.05f, 0.55f, 0.55f, 1.0f},
                      .seat = {0.12f, 0.12f, 0.12f, 1.0f},
                      .roofHeight = 1.75f,
                      .shownName = "Sport"});
    // Heavy and slow to get going, but it stops short and holds the road.
    BicycleDesc cargo{};
    // Pull per kilogram decides how quickly a model gathers speed: 430 / 190 is about 2.26 here,
    // against 400 / 112, about 3.57, for the Racer, although the Cargo has the larger pedal force.
    cargo.mass = 190.0f;
    cargo.cruiseSpeed = 5.9f;
    cargo.boostSpeed = 11.5f;
    cargo.pedalForce = 430.0f;
    cargo.brakeForce = 1100.0f;
    cargo.tyreGrip = 2.05f;
    cargo.maxLeanDegrees = 9.0f;
    cargo.gearCount = 7;
    // A lower figure than the Racer's 6.2 means less ground covered per turn of the crank in top
    // gear, so the rider pedals faster at the same speed.
    cargo.topGearMetresPerCrankTurn = 4.8f;
    // `name` and `shownName` differ here: the template and the materials are named from "Cargo",
    // while the vehicle screen gets "Cargo Hauler".
    models.push_back({.name = "Cargo",
                      .bike = cargo,
                      .frame = {0.32f, 0.3f, 0.22f, 1.0f},
                      .cab = {0.9f, 0.48f, 0.12f, 1.0f},
                      .canopy = {0.18f, 0.32f, 0.2f, 1.0f},
                      .seat = {0.45f, 0.3f, 0.18f, 1.0f},
                      .roofHeight = 1.85f,
                      .trim = TaxiTrim::RoofRack,
                      .trimColour = {0.62f, 0.46f, 0.28f, 1.0f},
                      .shownName = "Cargo Hauler"});
    // Light and quick, with a long boost; it leans hard into the turns.
    BicycleDesc racer{};
    racer.mass = 112.0f;
    racer.cruiseSpeed = 8.0f;
    racer.boostSpeed = 16.0f;
    racer.boostSeconds = 3.5f;
    racer.pedalForce = 400.0f;
    racer.tyreGrip = 1.9f;
    racer.maxLeanDegrees = 17.0f;
    racer.topGearMetresPerCrankTurn = 6.2f;
    models.push_back({.name = "Racer",
                      .bike = racer,
                      .frame = {0.82f, 0.1f, 0.12f, 1.0f},
                      .cab = {0.13f, 0.13f, 0.16f, 1.0f},
                      .canopy = {0.85f, 0.12f, 0.12f, 1.0f},
                      .seat = {0.95f, 0.85f, 0.2f, 1.0f},
                      .roofHeight = 1.7f,
                      .trim = TaxiTrim::RacingStripes,
                      .trimColour = {0.98f, 0.82f, 0.15f, 1.0f},
                      .shownName = "Racer"});
    return models;
}

}  // namespace

// The table is built on the first call and kept until the program ends. It is not changed
// afterwards, so references to its models stay valid, which TaxiTemplates relies on.
const std::vector<TaxiModel>& TaxiModels() {
    static const std::vector<TaxiModel> models = MakeModels();
    return models;
}

// Works the figures out afresh from the table on each call, in the table's order, so an index
// means the same model in both lists.
std::vector<TaxiSpec> TaxiSpecs() {
    std::vector<TaxiSpec> specs;
    for (const TaxiModel& m : TaxiModels()) {
        const BicycleDesc& d = m.bike;
        // For the Cargo: HP is 11.5 * 45 = 517.5, rounded to 518; Power is 430 / 190 * 100,
        // rounded to 226; the gears read "7-speed"; Weight is 190 * 25 = 4750, close to the full
        // bar of 5000. A mass above 200 would pass that bar's end. The mass must not be zero,
        // since Power divides by it.
        specs.push_back({.VehicleType = m.shownName,
                         .HP = static_cast<int>(std::lround(d.boostSpeed * 45.0f)),
                         .Power = std::round(d.pedalForce / d.mass * 100.0f),
                         .TransmissionType = std::to_string(d.gearCount) + "-speed",
                         .Weight = static_cast<int>(std::lround(d.mass * 25.0f))});
    }
    return specs;
}

float TaxiGroundOffset(const TaxiModel& model) {
    const BicycleDesc& d = model.bike;
    // BuildBody puts the wheel's centre at mount height minus rest length, and the tyre reaches
    // one radius lower. Turning the sign gives the distance down: a mount at 0.5 with a rest
    // length of 0.2 and a radius of 0.35 gives 0.05, ground 5 centimetres below the origin.
    return d.suspensionRestLength + d.wheelRadius - d.frontWheel.y;
}

// Uses the same BuildBody as the playable taxi, so the two cannot come to look different. The look
// is made anew on each call and dropped once the parts are built.
void BuildTaxiModel(SceneObject& root, const TaxiModel& model) { BuildBody(root, model, MakeLook(model)); }

std::vector<engine::Template> TaxiTemplates() {
    std::vector<engine::Template> out;
    for (const TaxiModel& m : TaxiModels()) {
        // One look is made per model, outside the builder, so all taxis built from a template
        // share its materials. The builder holds a shared pointer to it, which keeps it alive as
        // long as any copy of the builder exists.
        auto look = std::make_shared<const TaxiLook>(MakeLook(m));
        // The model is captured by reference, which holds only because it lives in the lasting
        // table and not in this loop. Template names are the prefix plus `name`, as in
        // "TaxiClassic".
        out.emplace_back("Taxi" + m.name, [&m, look](SceneObject& root) { BuildTaxi(root, m, *look); });
    }
    return out;
}

}  // namespace content
