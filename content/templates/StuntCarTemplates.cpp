/*
 * Turns a table of five car models into drivable templates and into bare models without physics.
 * MakeModels fills in tuning and colours, and StuntCarModels keeps the one list everything else
 * reads. Both routes make a CarLook, then let BuildWheels and BuildBody assemble the shape from
 * scaled primitives; BuildCar adds the controller, collider, input and camera points around them.
 * Wheel positions and collider come from the same StuntCarDesc the controller receives, so they
 * follow a change in tuning. The template builders keep references into the model list, which has
 * to outlive them.
 */
#include "content/templates/StuntCarTemplates.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/templates/ModelParts.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/stunt_physics/StuntCarInput.h"
#include "packages/stunt_physics/VehicleView.h"
#include "packages/vehicle_physics/VehicleInput.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
using packages::stunt_physics::StuntCarController;
using packages::stunt_physics::StuntCarDesc;

// Materials of one model, shared by every copy.
struct CarLook {
    engine::MaterialRef paint, accent, trim, chrome, tyre, rim, glass, lamp, tail, brake, helmet;
};

// Makes a new set of materials on each call. Names without the model's name in them, such as
// Chrome or Tyre, therefore recur from model to model while the material objects stay separate.
CarLook MakeLook(const StuntCarModel& m) {
    CarLook l;
    l.paint = MakeMaterial("Stunt" + m.name + "Paint", m.paint);
    l.accent = MakeMaterial("Stunt" + m.name + "Accent", m.accent);
    l.trim = MakeMaterial("Stunt" + m.name + "Trim", m.trim);
    l.chrome = MakeMaterial("Chrome", {0.75f, 0.76f, 0.78f, 1.0f});
    l.tyre = MakeMaterial("Tyre", {0.08f, 0.08f, 0.09f, 1.0f});
    // Half the accent colour over a mid grey, so the rim hints at the accent but is never black.
    // The Muscle's 0.96 red gives 0.96 * 0.5 + 0.4 = 0.88, and an accent alpha of 1 gives 0.5 +
    // 0.5 = 1.
    l.rim = MakeMaterial("Stunt" + m.name + "Rim", m.accent * 0.5f + Vec4(0.4f, 0.4f, 0.42f, 0.5f));
    l.glass = MakeMaterial("StuntGlass", {0.12f, 0.16f, 0.2f, 1.0f});
    l.lamp = MakeMaterial("Headlamp", {1.0f, 0.97f, 0.85f, 1.0f}, {0.9f, 0.85f, 0.6f, 1.0f});
    l.tail = MakeMaterial("TailLamp", {0.45f, 0.04f, 0.04f, 1.0f}, {0.25f, 0.0f, 0.0f, 1.0f});
    l.brake = MakeMaterial("BrakeLamp", {1.0f, 0.1f, 0.08f, 1.0f}, {1.0f, 0.05f, 0.02f, 1.0f});
    l.helmet = MakeMaterial("Stunt" + m.name + "Helmet", m.accent);
    return l;
}

// Where a wheel's centre rests below its suspension top, in the car's frame.
Vec3 WheelRest(const StuntCarDesc& d, float x, float z) { return {x, d.wheelTop - d.suspensionRestLength, z}; }

// The quarter turn about z sits on the cylinders, not on the wheel object, which keeps its own x
// axis as the axle. Rim, spokes and hub are 2, 4 and 6 cm wider than the tyre, so each stands 1 cm
// further out per side than the layer before; equal widths would put their faces in one plane.
SceneObject& Wheel(SceneObject& root, const char* name, Vec3 at, float radius, float width, const CarLook& l) {
    SceneObject& wheel = root.CreateChild(name);
    wheel.transform.SetLocalPosition(at);
    // The controller turns the wheel object about its x axle; the tyre's cylinder lies along it.
    AddPart(wheel, "Tyre", CylinderMesh(), l.tyre, Vec3(0.0f), {radius * 2.0f, width, radius * 2.0f}, {0, 0, 90});
    // The rim's diameter is 1.25 radii against the tyre's 2: a 0.42 m wheel is 0.84 m across with
    // a 0.525 m rim. The spokes, 1.15 radii long, end inside that rim.
    AddPart(wheel, "Rim", CylinderMesh(), l.rim, Vec3(0.0f), {radius * 1.25f, width + 0.02f, radius * 1.25f}, {0, 0, 90});
    // Spokes across the rim, so a turning wheel is seen to turn.
    for (float a : {0.0f, 60.0f, 120.0f})
        AddPart(wheel, "Spoke", BoxMesh(), l.chrome, Vec3(0.0f), {width + 0.04f, radius * 1.15f, 0.07f}, {a, 0, 0});
    AddPart(wheel, "Hub", CylinderMesh(), l.chrome, Vec3(0.0f), {0.14f, width + 0.06f, 0.14f}, {0, 0, 90});
    return wheel;
}

// Head lamps in front, tail lamps behind, and the brake lamps over them, lit only while braking.
void Lamps(SceneObject& root, const CarLook& l, float x, float y, float front, float rear) {
    // Positions are signed z values in the car's frame, so callers pass the rear as a negative
    // number.
    for (float side : {-1.0f, 1.0f}) {
        AddPart(root, "Headlamp", SphereMesh(), l.lamp, {x * side, y, front}, {0.26f, 0.18f, 0.1f}, Vec3(0.0f), false);
        AddPart(root, "TailLamp", BoxMesh(), l.tail, {x * side, y, rear}, {0.34f, 0.12f, 0.04f}, Vec3(0.0f), false);
    }
    // Both brake lamps hang under one object so that one switch lights them together. BuildCar and
    // BuildStuntCarModel look it up by this exact name, and a different name here would leave them
    // with null.
    SceneObject& brake = root.CreateChild("BrakeLights");
    // Each brake lamp is 2 cm wider and higher than the tail lamp and sits 1.5 cm further back, so
    // it covers the tail lamp whenever it is shown.
    for (float side : {-1.0f, 1.0f})
        AddPart(brake, "BrakeLamp", BoxMesh(), l.brake, {x * side, y, rear - 0.015f}, {0.36f, 0.14f, 0.04f}, Vec3(0.0f),
                false);
    brake.SetActive(false);
}

// A closed car's shell: a narrow tub between the wheels, fenders over them, skirts along the sides,
// noses before and after, and a glass cabin. Heights are above the car's origin.
struct Shell {
    float width = 1.84f;
    float sill = 0.12f;      // underside
    float belt = 0.72f;      // top of the lower body
    float front = 2.3f;      // nose, ahead of the origin
    float rear = 2.2f;       // tail, behind the origin
    float cabinFront = 0.6f;
    // A signed z, unlike rear, which is a positive distance. The defaults put the tail at z = -2.2
    // and the foot of the rear screen at z = -1.2.
    float cabinRear = -1.2f;
    float roof = 1.2f;
    float cabinInset = 0.14f;  // the cabin is this much narrower each side
    // With the default belt and roof the cabin is 0.48 m high, so the windscreen's top lies 0.48 *
    // 0.9 = 0.432 m behind its foot.
    float screenRake = 0.9f;   // the windscreen's run back per metre of its height
    float rearRake = 0.6f;     // the rear screen's run forward per metre of its height
};

// A panel whose outer face runs between two (z, y) points of the car's side view, `width`
// across at `x`, `thickness` deep inward; raised by `lift` off that face.
void Raked(SceneObject& body, const char* name, const engine::MaterialRef& material, engine::Vec2 low, engine::Vec2 high,
           float width, float thickness, float x = 0.0f, float lift = 0.0f) {
    // Ordered front to back so that +Z of the panel points forward.
    const engine::Vec2 from = low.x < high.x ? low : high;
    // In these points x is the car's z and y is the height. After the ordering dz is never
    // negative, so the pitch stays within a quarter turn of level and the outer face is the upper
    // one, whichever way round the caller gives the ends.
    const engine::Vec2 to = low.x < high.x ? high : low;
    const float dz = to.x - from.x;
    const float dy = to.y - from.y;
    // The slope of the panel seen from the side. The Muscle's windscreen rises 0.48 m over 0.432 m
    // towards the rear, so dy is -0.48 and the pitch about -48 degrees: going forward, the panel
    // falls.
    const float pitch = std::atan2(dy, dz);
    // At right angles to the slope and never pointing down. For that windscreen it is about (0,
    // 0.67, 0.74), up and forward, out of the cabin.
    const Vec3 normal(0.0f, std::cos(pitch), -std::sin(pitch));
    const Vec3 middle(x, (from.y + to.y) * 0.5f, (from.x + to.x) * 0.5f);
    // A box is placed by its centre, so it moves half its thickness inward to bring its outer face
    // onto the line, less the lift. A 0.08 m pillar lifted by 0.01 moves in 0.03 m and stands 1 cm
    // proud of the glass. The angle is negated because a positive turn about x lowers the +Z end.
    AddPart(body, name, BoxMesh(), material, middle - normal * (thickness * 0.5f - lift),
            {width, thickness, std::sqrt(dz * dz + dy * dy)}, {-glm::degrees(pitch), 0.0f, 0.0f});
}

// Leaves the wheel openings free by building the lower body in sections: a narrow tub runs the
// full length, while the full-width nose, doors and tail stop short of the wheels. The shell has
// to reach beyond each axle by more than the arch, or the nose or tail box would get a zero or
// negative length.
void ClosedBody(SceneObject& body, const StuntCarModel& m, const CarLook& l, const Shell& s) {
    const StuntCarDesc& d = m.car;
    const float half = s.width * 0.5f;
    const float lowH = s.belt - s.sill;
    const float lowY = (s.belt + s.sill) * 0.5f;
    const float length = s.front + s.rear;
    // The middle between nose and tail, which is not the origin when they differ: 2.35 ahead and
    // 2.2 behind give 0.075.
    const float mid = (s.front - s.rear) * 0.5f;
    // The tub is 0.31 m narrower on each side and the doors are 0.32 m thick, so they overlap by 1
    // cm and leave no slit.
    AddPart(body, "Tub", BoxMesh(), l.paint, {0.0f, lowY, mid}, {s.width - 0.62f, lowH, length});
    // Half the length of a wheel opening: the tyre's radius plus 12 cm of room in front of it and
    // behind it.
    const float arch = d.wheelRadius + 0.12f;
    // Noses ahead of the front wheels and behind the rear ones, full width.
    const float noseLen = s.front - (d.frontAxle + arch);
    // What remains behind the rear wheel opening. For the Hyper the arch is 0.36 + 0.12 = 0.48, so
    // the tail is 2.15 - (1.3 + 0.48) = 0.37 m long and the nose 2.3 - (1.35 + 0.48) = 0.47 m.
    const float tailLen = s.rear - (d.rearAxle + arch);
    AddPart(body, "Nose", BoxMesh(), l.paint, {0.0f, lowY, s.front - noseLen * 0.5f}, {s.width, lowH, noseLen});
    AddPart(body, "Tail", BoxMesh(), l.paint, {0.0f, lowY, -s.rear + tailLen * 0.5f}, {s.width, lowH, tailLen});
    // The door's length is the axle distance less half an opening at each end: 1.35 + 1.3 - 0.96 =
    // 1.69 m for the Hyper. Its centre lies at z = 0.025, since the two axles are not equally far
    // from the origin.
    const float between = d.frontAxle + d.rearAxle - 2.0f * arch;
    const float betweenZ = (d.frontAxle - arch + (-d.rearAxle + arch)) * 0.5f;
    const float fenderY = d.wheelTop - d.suspensionRestLength + d.wheelRadius + 0.1f;
    for (float side : {-1.0f, 1.0f}) {
        AddPart(body, "Door", BoxMesh(), l.paint, {side * (half - 0.16f), lowY, betweenZ}, {0.32f, lowH, between});
        for (float z : {d.frontAxle, -d.rearAxle})
            AddPart(body, "Fender", BoxMesh(), l.paint, {side * (half - 0.16f), (fenderY + s.belt) * 0.5f, z},
                    {0.32f, s.belt - fenderY + 0.02f, arch * 2.0f});
        // Centred 5 mm outside the flank and 3 cm thick, so the strip shows 2 cm beyond the door.
        AddPart(body, "Skirt", BoxMesh(), l.trim, {side * (half + 0.005f), s.sill + 0.05f, betweenZ},
                {0.03f, 0.1f, between});
    }
    // The cabin: dark glass under a painted roof, the screens raked, framed by painted pillars.
    const float cabinW = s.width - 2.0f * s.cabinInset;
    const float cabinH = s.roof - s.belt;
    // Front and back are the z of the roof's edges, reached by following each screen up from its
    // foot. For the Muscle they are 0.8 - 0.48 * 0.9 = 0.368 and -1.45 + 0.48 * 1.1 = -0.922.
    // Front has to stay ahead of back, because their difference is the length of the glass box and
    // of the roof.
    const float front = s.cabinFront - cabinH * s.screenRake;
    const float back = s.cabinRear + cabinH * s.rearRake;
    AddPart(body, "Glass", BoxMesh(), l.glass, {0.0f, s.belt + cabinH * 0.5f, (front + back) * 0.5f},
            {cabinW, cabinH, front - back});
    // Half a metre deep so that the slab reaches the glass box and fills the wedge between them.
    // The deepest wedge among the three closed cars is the Rally's windscreen, about 0.37 m; a
    // longer rake or a higher cabin would need a thicker slab.
    Raked(body, "Windscreen", l.glass, {s.cabinFront, s.belt}, {front, s.roof}, cabinW, 0.5f);
    Raked(body, "RearScreen", l.glass, {s.cabinRear, s.belt}, {back, s.roof}, cabinW, 0.5f);
    // The roof's underside lies 5 mm below the top of the glass, so no gap shows, and it overhangs
    // the glass by 2 cm at the sides and 3 cm at the ends.
    AddPart(body, "Roof", BoxMesh(), l.paint, {0.0f, s.roof + 0.03f, (front + back) * 0.5f}, {cabinW + 0.04f, 0.07f, front - back + 0.06f});
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (cabinW * 0.5f - 0.02f);
        // The pillars follow the same two lines as the screens and are lifted 1 cm off them;
        // without the lift their faces would coincide with the glass.
        Raked(body, "APillar", l.paint, {s.cabinFront, s.belt}, {front, s.roof}, 0.08f, 0.08f, x, 0.01f);
        Raked(body, "CPillar", l.paint, {s.cabinRear, s.belt}, {back, s.roof}, 0.14f, 0.08f, x, 0.01f);
        AddPart(body, "BPillar", BoxMesh(), l.paint, {x + side * 0.01f, s.belt + cabinH * 0.5f, (front + back) * 0.5f - 0.1f},
                {0.06f, cabinH, 0.1f});
    }
    // Bumpers.
    AddPart(body, "BumperFront", BoxMesh(), l.trim, {0.0f, s.sill + 0.12f, s.front + 0.04f}, {s.width + 0.02f, 0.16f, 0.12f});
    AddPart(body, "BumperRear", BoxMesh(), l.trim, {0.0f, s.sill + 0.12f, -s.rear - 0.04f}, {s.width + 0.02f, 0.16f, 0.12f});
    // The tail is a positive distance in the shell and a position here, hence the minus sign.
    Lamps(body, l, half - 0.3f, s.belt - 0.16f, s.front + 0.01f, -s.rear - 0.01f);
}

// Racing stripes along the middle, over nose, roof and tail.
void Stripes(SceneObject& body, const CarLook& l, const Shell& s) {
    for (float x : {-0.18f, 0.18f}) {
        // A 12 mm strip centred 6 mm above the belt, so it lies on the bonnet. It runs from the
        // foot of the windscreen to the nose, 0.8 to 2.35 on the Muscle.
        AddPart(body, "StripeHood", BoxMesh(), l.accent, {x, s.belt + 0.006f, (s.front + s.cabinFront) * 0.5f},
                {0.2f, 0.012f, s.front - s.cabinFront}, Vec3(0.0f), false);
        const float h = s.roof - s.belt;
        // The roof's edges are worked out again with the formulas of ClosedBody; both places have
        // to change together or the stripe will no longer match the roof.
        const float front = s.cabinFront - h * s.screenRake;
        const float back = s.cabinRear + h * s.rearRake;
        AddPart(body, "StripeRoof", BoxMesh(), l.accent, {x, s.roof + 0.07f, (front + back) * 0.5f},
                {0.2f, 0.012f, front - back + 0.04f}, Vec3(0.0f), false);
        // The cabin's rear is negative, so adding it to the tail's distance subtracts: 2.2 - 1.45
        // leaves a stripe 0.75 m long.
        AddPart(body, "StripeTail", BoxMesh(), l.accent, {x, s.belt + 0.006f, (s.cabinRear - s.rear) * 0.5f},
                {0.2f, 0.012f, s.rear + s.cabinRear}, Vec3(0.0f), false);
    }
}

// A wing on two posts over the tail.
void Wing(SceneObject& body, const CarLook& l, float z, float y, float width, float chord) {
    AddPart(body, "Wing", BoxMesh(), l.accent, {0.0f, y, z}, {width, 0.05f, chord}, {-8, 0, 0});
    for (float x : {-width * 0.3f, width * 0.3f})
        AddPart(body, "WingPost", BoxMesh(), l.trim, {x, y - 0.16f, z + 0.05f}, {0.06f, 0.3f, 0.14f});
    for (float x : {-width * 0.5f, width * 0.5f})
        AddPart(body, "WingPlate", BoxMesh(), l.trim, {x, y + 0.04f, z}, {0.03f, 0.2f, chord + 0.08f});
}

// A driver in a helmet, seen in the open frame.
void Driver(SceneObject& body, const CarLook& l, Vec3 seat) {
    // The seat point is the torso's underside. The torso fills the first 0.5 m above it and the
    // helmet runs from 0.51 to 0.81 m.
    AddPart(body, "DriverBody", BoxMesh(), l.trim, seat + Vec3(0.0f, 0.25f, 0.0f), {0.44f, 0.5f, 0.3f});
    AddPart(body, "Helmet", SphereMesh(), l.helmet, seat + Vec3(0.0f, 0.66f, 0.02f), {0.3f, 0.3f, 0.32f});
    AddPart(body, "Visor", BoxMesh(), l.glass, seat + Vec3(0.0f, 0.66f, 0.15f), {0.22f, 0.1f, 0.06f}, Vec3(0.0f), false);
}

// Only the fenders read the car's description. Tub, cage and lamps use fixed numbers, so a change
// to the axles or track in MakeModels moves the wheels and fenders but leaves the rest where it
// is.
void BuggyBody(SceneObject& body, const StuntCarModel& m, const CarLook& l) {
    const StuntCarDesc& d = m.car;
    // A flat tub with a nose cone, a roll cage of tubes and the engine open at the back.
    AddPart(body, "Floor", BoxMesh(), l.paint, {0.0f, 0.2f, 0.0f}, {1.3f, 0.16f, 3.0f});
    // A negative turn about x lifts the front: 12 degrees over half of the 0.9 m length raises the
    // tip by about 9 cm.
    AddPart(body, "Nose", BoxMesh(), l.paint, {0.0f, 0.36f, 1.6f}, {1.1f, 0.34f, 0.9f}, {-12, 0, 0});
    AddPart(body, "SideLeft", BoxMesh(), l.paint, {-0.62f, 0.42f, 0.0f}, {0.08f, 0.34f, 1.6f});
    AddPart(body, "SideRight", BoxMesh(), l.paint, {0.62f, 0.42f, 0.0f}, {0.08f, 0.34f, 1.6f});
    AddPart(body, "Seat", BoxMesh(), l.trim, {0.0f, 0.45f, -0.35f}, {0.55f, 0.3f, 0.5f});
    AddPart(body, "SeatBack", BoxMesh(), l.trim, {0.0f, 0.8f, -0.62f}, {0.55f, 0.6f, 0.1f}, {-10, 0, 0});
    AddPart(body, "Engine", BoxMesh(), l.chrome, {0.0f, 0.48f, -1.3f}, {0.7f, 0.4f, 0.6f});
    AddPart(body, "Exhaust", CylinderMesh(), l.chrome, {0.28f, 0.62f, -1.72f}, {0.1f, 0.4f, 0.1f}, {70, 0, 0});
    // Cylinders stand upright until turned. Eighty degrees about x lays the spare's axle nearly
    // along the car, so the tyre stands on edge across the back.
    AddPart(body, "SpareTyre", CylinderMesh(), l.tyre, {0.0f, 0.95f, -1.45f}, {0.62f, 0.2f, 0.62f}, {80, 0, 0});
    const float cageTop = 1.45f;
    for (float x : {-0.55f, 0.55f}) {
        // One metre high around 0.95, so the hoop ends exactly at the cage's top height of 1.45.
        AddPart(body, "CageHoop", CylinderMesh(), l.trim, {x, 0.95f, -0.6f}, {0.07f, 1.0f, 0.07f});
        AddPart(body, "CageFront", CylinderMesh(), l.trim, {x, 0.98f, 0.35f}, {0.07f, 1.2f, 0.07f}, {-38, 0, 0});
        // Laid along the car, the rail spans z from -0.625 to 0.325 and so passes both cross
        // tubes, at -0.6 and 0.3.
        AddPart(body, "CageRail", CylinderMesh(), l.trim, {x, cageTop, -0.15f}, {0.07f, 0.95f, 0.07f}, {90, 0, 0});
        AddPart(body, "CageBrace", CylinderMesh(), l.trim, {x, 0.85f, -1.0f}, {0.06f, 1.0f, 0.06f}, {40, 0, 0});
    }
    // The uprights stand at 0.55 to either side and are 3.5 cm in radius; 2 * (0.55 + 0.035) =
    // 1.17 makes the cross tube end flush with their outer faces.
    AddPart(body, "CageTop", CylinderMesh(), l.trim, {0.0f, cageTop, -0.6f}, {0.07f, 1.17f, 0.07f}, {0, 0, 90});
    AddPart(body, "CageTopFront", CylinderMesh(), l.trim, {0.0f, cageTop, 0.3f}, {0.07f, 1.17f, 0.07f}, {0, 0, 90});
    AddPart(body, "LampBar", BoxMesh(), l.accent, {0.0f, cageTop + 0.08f, 0.3f}, {1.0f, 0.08f, 0.08f});
    for (float x : {-0.3f, 0.0f, 0.3f})
        AddPart(body, "RoofLamp", SphereMesh(), l.lamp, {x, cageTop + 0.12f, 0.36f}, {0.16f, 0.16f, 0.08f}, Vec3(0.0f),
                false);
    // Fenders over every wheel.
    for (float side : {-1.0f, 1.0f})
        for (float z : {d.frontAxle, -d.rearAxle})
            AddPart(body, "Fender", BoxMesh(), l.accent, {side * d.halfTrack, d.wheelTop - d.suspensionRestLength + d.wheelRadius + 0.1f, z},
                    {0.42f, 0.05f, d.wheelRadius * 2.3f});
    AddPart(body, "Bumper", BoxMesh(), l.trim, {0.0f, 0.25f, 2.05f}, {1.4f, 0.1f, 0.1f});
    Lamps(body, l, 0.4f, 0.45f, 1.98f, -1.62f);
    Driver(body, l, {0.0f, 0.45f, -0.3f});
}

void MonsterBody(SceneObject& body, const StuntCarModel& m, const CarLook& l) {
    const StuntCarDesc& d = m.car;
    // The rails hang just below the suspension tops, at 0.95 m for a wheel top of 1.0, so the
    // frame and all that is stacked on it rise when the wheel top does.
    const float frame = d.wheelTop - 0.05f;
    // A pickup on a ladder frame high over its wheels.
    for (float x : {-0.5f, 0.5f})
        AddPart(body, "FrameRail", BoxMesh(), l.trim, {x, frame, 0.0f}, {0.14f, 0.18f, 3.6f});
    // The axles sit at the wheels' resting height, 1.0 - 0.55 = 0.45, and reach from one wheel
    // centre to the other. They are children of the body, not of the wheels.
    for (float z : {d.frontAxle, -d.rearAxle})
        AddPart(body, "Axle", CylinderMesh(), l.chrome, {0.0f, d.wheelTop - d.suspensionRestLength, z}, {0.14f, 2.0f * d.halfTrack, 0.14f},
                {0, 0, 90});
    // Multiplying the tilt by the side mirrors it, so the shocks on both flanks lean inward at the
    // top.
    for (float side : {-1.0f, 1.0f})
        for (float z : {d.frontAxle, -d.rearAxle})
            AddPart(body, "Shock", CylinderMesh(), l.accent, {side * 0.62f, frame - 0.2f, z}, {0.1f, 0.6f, 0.1f}, {0, 0, side * 20.0f});
    // The reference height for the cab, bonnet and bed, 1.07 m with the present tuning. Everything
    // further up is an offset from it, so the pickup moves as one piece.
    const float base = frame + 0.12f;
    AddPart(body, "Bonnet", BoxMesh(), l.paint, {0.0f, base + 0.3f, 1.45f}, {1.9f, 0.6f, 1.3f});
    AddPart(body, "Cab", BoxMesh(), l.paint, {0.0f, base + 0.3f, 0.3f}, {1.9f, 0.6f, 1.0f});
    AddPart(body, "CabGlass", BoxMesh(), l.glass, {0.0f, base + 0.85f, 0.25f}, {1.7f, 0.5f, 0.9f});
    // The glass ends 1.1 m above the base and the roof begins at 1.09, an overlap of 1 cm that
    // closes the seam.
    AddPart(body, "CabRoof", BoxMesh(), l.paint, {0.0f, base + 1.13f, 0.2f}, {1.76f, 0.08f, 0.96f});
    // Painted pillars at the cab's corners and middle frame the glass.
    for (float x : {-0.86f, 0.86f}) {
        // The glass ends at 0.85 to each side and at z = -0.2 and 0.7. Pillars straddling those
        // corners stand 5 cm out at the sides and 3 cm at front and back.
        for (float z : {-0.18f, 0.68f})
            AddPart(body, "CabPillar", BoxMesh(), l.paint, {x, base + 0.85f, z}, {0.08f, 0.5f, 0.1f});
        AddPart(body, "CabSill", BoxMesh(), l.paint, {x, base + 0.63f, 0.25f}, {0.06f, 0.06f, 0.9f});
    }
    AddPart(body, "CabBackPillar", BoxMesh(), l.paint, {0.0f, base + 0.85f, -0.205f}, {0.12f, 0.5f, 0.02f});
    AddPart(body, "Bed", BoxMesh(), l.paint, {0.0f, base + 0.15f, -1.1f}, {1.9f, 0.3f, 1.8f});
    for (float x : {-0.92f, 0.92f})
        AddPart(body, "BedSide", BoxMesh(), l.paint, {x, base + 0.45f, -1.1f}, {0.06f, 0.3f, 1.8f});
    AddPart(body, "Tailgate", BoxMesh(), l.paint, {0.0f, base + 0.45f, -1.98f}, {1.9f, 0.3f, 0.06f});
    AddPart(body, "RollBar", BoxMesh(), l.chrome, {0.0f, base + 1.0f, -0.45f}, {1.8f, 0.08f, 0.08f});
    for (float x : {-0.85f, 0.85f})
        AddPart(body, "RollBarPost", BoxMesh(), l.chrome, {x, base + 0.7f, -0.45f}, {0.08f, 0.6f, 0.08f});
    for (float x : {-0.55f, -0.18f, 0.18f, 0.55f})
        AddPart(body, "RoofLamp", SphereMesh(), l.lamp, {x, base + 1.23f, 0.55f}, {0.18f, 0.18f, 0.1f}, Vec3(0.0f), false);
    for (float x : {-0.3f, 0.3f})
        AddPart(body, "Stack", CylinderMesh(), l.chrome, {x, base + 1.05f, -0.3f}, {0.12f, 0.8f, 0.12f});
    // Flames down the flanks.
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 3; ++i)
            AddPart(body, "Flame", BoxMesh(), l.accent, {side * 0.955f, base + 0.25f + 0.08f * i, 1.5f - 0.35f * i},
                    {0.012f, 0.1f, 0.9f - 0.2f * i}, {0, 0, 0}, false);
    AddPart(body, "Grille", BoxMesh(), l.chrome, {0.0f, base + 0.32f, 2.11f}, {1.2f, 0.38f, 0.04f});
    AddPart(body, "BumperFront", BoxMesh(), l.trim, {0.0f, base, 2.15f}, {2.0f, 0.2f, 0.16f});
    Lamps(body, l, 0.72f, base + 0.36f, 2.11f, -2.02f);
}

// The style picks the builder. The three closed cars share ClosedBody and differ in the Shell they
// pass and in the parts added afterwards, which take their heights from that same Shell. A new
// style needs its own case here; without one the car would have wheels and an empty body, and no
// brake lights to find.
void BuildBody(SceneObject& root, const StuntCarModel& m, const CarLook& l) {
    const StuntCarDesc& d = m.car;
    SceneObject& body = root.CreateChild("Body");
    switch (m.style) {
        case StuntCarStyle::Buggy: BuggyBody(body, m, l); break;
        case StuntCarStyle::Muscle: {
            // Fields not named here keep the defaults of Shell, so the Muscle has the default
            // width, sill, belt and windscreen rake. Fields have to be named in their order of
            // declaration.
            const Shell s{.front = 2.35f, .rear = 2.2f, .cabinFront = 0.8f, .cabinRear = -1.45f, .roof = 1.2f,
                          .rearRake = 1.1f};
            ClosedBody(body, m, l, s);
            Stripes(body, l, s);
            AddPart(body, "Scoop", BoxMesh(), l.trim, {0.0f, s.belt + 0.07f, 1.3f}, {0.5f, 0.14f, 0.7f});
            AddPart(body, "Lip", BoxMesh(), l.accent, {0.0f, s.belt + 0.06f, -s.rear + 0.12f}, {1.7f, 0.1f, 0.18f}, {-15, 0, 0});
            for (float x : {-0.45f, 0.45f})
                AddPart(body, "Exhaust", CylinderMesh(), l.chrome, {x, s.sill + 0.08f, -s.rear - 0.08f}, {0.12f, 0.24f, 0.12f},
                        {90, 0, 0});
            break;
        }
        case StuntCarStyle::Rally: {
            // The upright rear screen keeps the roof long: over a 0.68 m cabin it runs forward
            // only 0.102 m, which ends the roof at z = -1.498.
            const Shell s{.width = 1.8f, .front = 2.05f, .rear = 1.85f, .cabinFront = 0.95f, .cabinRear = -1.6f,
                          .roof = 1.4f, .cabinInset = 0.1f, .screenRake = 0.65f, .rearRake = 0.15f};
            ClosedBody(body, m, l, s);
            Wing(body, l, -1.6f, s.roof + 0.12f, 1.5f, 0.36f);
            // Door roundels and a light pod on the bonnet.
            for (float side : {-1.0f, 1.0f}) {
                // The quarter turn about z makes the thin disc face sideways, flat along the door.
                AddPart(body, "Roundel", CylinderMesh(), l.accent, {side * 0.911f, 0.45f, -0.1f}, {0.5f, 0.01f, 0.5f},
                        {0, 0, 90}, false);
                // Hangs 10 cm behind the tyre, inside the 12 cm of room that ClosedBody leaves
                // before the tail box.
                AddPart(body, "MudFlap", BoxMesh(), l.trim, {side * d.halfTrack, 0.15f, -d.rearAxle - d.wheelRadius - 0.1f},
                        {0.34f, 0.34f, 0.03f});
            }
            AddPart(body, "LightPod", BoxMesh(), l.trim, {0.0f, s.belt + 0.08f, 1.75f}, {1.2f, 0.14f, 0.12f});
            for (float x : {-0.42f, -0.14f, 0.14f, 0.42f})
                AddPart(body, "PodLamp", SphereMesh(), l.lamp, {x, s.belt + 0.09f, 1.82f}, {0.2f, 0.2f, 0.08f}, Vec3(0.0f), false);
            AddPart(body, "RoofVent", BoxMesh(), l.accent, {0.0f, s.roof + 0.07f, 0.2f}, {0.4f, 0.08f, 0.3f});
            break;
        }
        case StuntCarStyle::Monster: MonsterBody(body, m, l); break;
        case StuntCarStyle::Hyper: {
            // The lowest cabin of the three, 0.98 - 0.58 = 0.4 m high, which is why rakes as long
            // as these still leave 0.96 m of roof: the edges come to 0.4 and -0.56.
            const Shell s{.width = 1.94f, .sill = 0.1f, .belt = 0.58f, .front = 2.3f, .rear = 2.15f, .cabinFront = 1.0f,
                          .cabinRear = -1.0f, .roof = 0.98f, .cabinInset = 0.24f, .screenRake = 1.5f, .rearRake = 1.1f};
            ClosedBody(body, m, l, s);
            Wing(body, l, -1.85f, 1.12f, 1.9f, 0.42f);
            AddPart(body, "Splitter", BoxMesh(), l.trim, {0.0f, s.sill, s.front + 0.05f}, {1.9f, 0.04f, 0.3f});
            AddPart(body, "Diffuser", BoxMesh(), l.trim, {0.0f, s.sill + 0.05f, -s.rear - 0.02f}, {1.5f, 0.12f, 0.2f}, {20, 0, 0});
            for (float side : {-1.0f, 1.0f})
                AddPart(body, "Intake", BoxMesh(), l.trim, {side * 0.975f, 0.4f, -0.55f}, {0.02f, 0.22f, 0.7f}, Vec3(0.0f), false);
            AddPart(body, "Stripe", BoxMesh(), l.accent, {0.0f, s.belt + 0.006f, 1.4f}, {0.3f, 0.012f, 1.8f}, Vec3(0.0f), false);
            AddPart(body, "EngineCover", BoxMesh(), l.glass, {0.0f, s.belt + 0.12f, -1.4f}, {1.0f, 0.2f, 0.9f});
            break;
        }
    }
}

struct WheelSet {
    // Plain pointers to objects that belong to the scene, in the order front left, front right,
    // rear left, rear right. BuildCar hands them to the controller in that order, so swapping
    // entries would attach the visuals to the wrong corners.
    SceneObject* wheels[4];
};

WheelSet BuildWheels(SceneObject& root, const StuntCarModel& m, const CarLook& l) {
    const StuntCarDesc& d = m.car;
    // The tyre's width grows with its radius: 0.42 m gives 0.336 m on the Buggy, and 0.68 m gives
    // 0.544 m on the Monster.
    const float width = d.wheelRadius * 0.8f;
    WheelSet set{};
    set.wheels[0] = &Wheel(root, "WheelFrontLeft", WheelRest(d, -d.halfTrack, d.frontAxle), d.wheelRadius, width, l);
    set.wheels[1] = &Wheel(root, "WheelFrontRight", WheelRest(d, d.halfTrack, d.frontAxle), d.wheelRadius, width, l);
    // The rear axle is stored as a distance behind the origin, so its z is negated, while left is
    // the negative x.
    set.wheels[2] = &Wheel(root, "WheelRearLeft", WheelRest(d, -d.halfTrack, -d.rearAxle), d.wheelRadius, width, l);
    set.wheels[3] = &Wheel(root, "WheelRearRight", WheelRest(d, d.halfTrack, -d.rearAxle), d.wheelRadius, width, l);
    return set;
}

// Wheels and body are built before the controller is given its visuals, since it needs the
// finished objects.
void BuildCar(SceneObject& root, const StuntCarModel& m, const CarLook& l) {
    const StuntCarDesc& d = m.car;
    root.SetTag("Player");
    StuntCarController& car = StuntCarController::AddTo(root, d);
    const WheelSet wheels = BuildWheels(root, m, l);
    BuildBody(root, m, l);
    for (SceneObject* w : wheels.wheels) car.wheelVisuals.emplace_back(*w);
    // Only finds the lights once BuildBody has made them; an earlier search would return null.
    car.brakeLights = FindDescendant(root, "BrakeLights");

    // One box for the body, clear of the ground so ramps' lips pass under it.
    const float clearance = d.wheelTop - d.suspensionRestLength - d.wheelRadius * 0.2f;
    // The clearance above is the wheel's resting centre less a fifth of its radius, so the box
    // starts 0.8 of a radius above the ground with the springs at rest length. For the Hyper that
    // is 0.18 - 0.072 = 0.108 over the origin, and the box is 1.25 - 0.108 = 1.142 m high.
    const float top = m.style == StuntCarStyle::Monster ? d.wheelTop + 1.3f : 1.25f;
    // The axle distance plus one wheel radius and 0.3 m at each end. The Hyper gets 2.65 + 0.72 +
    // 0.6 = 3.97 m, and the centre shifts to the middle of its axles, z = 0.025.
    const float length = d.frontAxle + d.rearAxle + d.wheelRadius * 2.0f + 0.6f;
    root.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
        .size = {2.0f * d.halfTrack + 0.1f, top - clearance, length},
        .center = {0.0f, (top + clearance) * 0.5f, (d.frontAxle - d.rearAxle) * 0.5f},
        .material = {.friction = 0.3f, .restitution = 0.0f}});

    // The player's hands on it: keys, gamepad and the on-screen controls alike.
    root.AddComponent<packages::vehicle_physics::VehicleInput>();
    root.AddComponent<packages::stunt_physics::StuntCarInput>();

    // Where the cameras look and sit.
    auto& view = root.AddComponent<packages::stunt_physics::VehicleView>();
    // One height scales all three camera points. It is 2.0 for the Monster and 1.0 for the others,
    // so the look-at point lies at 1.6 or 0.8 m and the driver's eye at 2.1 or 1.1 m.
    const float eye = m.style == StuntCarStyle::Monster ? d.wheelTop + 1.0f : 1.0f;
    SceneObject& lookAt = root.CreateChild("LookAtPoint");
    lookAt.transform.SetLocalPosition({0.0f, eye * 0.8f, 0.4f});
    SceneObject& driver = root.CreateChild("DriverViewPoint");
    driver.transform.SetLocalPosition({-0.35f, eye + 0.1f, -0.2f});
    SceneObject& orbit = root.CreateChild("OrbitViewPoint");
    orbit.transform.SetLocalPosition({0.0f, eye * 0.7f, 0.0f});
    view.lookAtPoint = lookAt;
    view.driverViewPoint = driver;
    view.orbitViewPoint = orbit;
    view.viewDistance = m.viewDistance;
    view.viewHeight = m.viewHeight;
}

// Each description starts from the defaults of StuntCarDesc and sets only what differs, so
// changing a default there also changes the cars that leave that field alone. The order here is
// the order of StuntCarModels and of the templates, with prices rising from 0 to 3500.
std::vector<StuntCarModel> MakeModels() {
    std::vector<StuntCarModel> models;
    // Light and nimble: quick off the line, a short top end, lands soft on long springs.
    StuntCarDesc buggy{};
    buggy.mass = 780.0f;
    buggy.halfTrack = 0.8f;
    buggy.frontAxle = 1.35f;
    buggy.rearAxle = 1.15f;
    buggy.wheelRadius = 0.42f;
    buggy.wheelTop = 0.6f;
    // Wheel top, rest length and radius belong together: 0.6 - 0.42 puts the wheel centre 0.18 m
    // above the origin, and StuntCarGroundOffset makes 0.24 m of the three.
    buggy.suspensionRestLength = 0.42f;
    buggy.suspensionStiffness = 32.0f;
    buggy.topSpeed = 32.0f;
    buggy.driveForce = 7200.0f;
    buggy.brakeForce = 11000.0f;
    buggy.maxSteerDegrees = 36.0f;
    models.push_back({.name = "Buggy", .shownName = "Dune Buggy", .price = 0, .style = StuntCarStyle::Buggy, .car = buggy,
                      .paint = {0.95f, 0.45f, 0.08f, 1.0f}, .accent = {0.1f, 0.1f, 0.12f, 1.0f},
                      .trim = {0.15f, 0.15f, 0.16f, 1.0f}, .viewDistance = 6.5f, .viewHeight = 2.4f});
    // Heavy and fast in a straight line, rear-driven.
    StuntCarDesc muscle{};
    muscle.mass = 1350.0f;
    muscle.topSpeed = 40.0f;
    muscle.driveForce = 12500.0f;
    muscle.frontDriveShare = 0.25f;
    muscle.brakeForce = 19000.0f;
    muscle.tyreGrip = 2.4f;
    muscle.minSteerDegrees = 6.0f;
    models.push_back({.name = "Muscle", .shownName = "Muscle", .price = 500, .style = StuntCarStyle::Muscle, .car = muscle,
                      .paint = {0.72f, 0.06f, 0.08f, 1.0f}, .accent = {0.96f, 0.96f, 0.96f, 1.0f},
                      .trim = {0.1f, 0.1f, 0.11f, 1.0f}, .viewDistance = 7.5f, .viewHeight = 2.6f});
    // Sure-footed all-wheel drive, grippy and forgiving over rough landings.
    StuntCarDesc rally{};
    rally.mass = 1150.0f;
    rally.halfTrack = 0.8f;
    rally.frontAxle = 1.25f;
    rally.rearAxle = 1.2f;
    rally.topSpeed = 37.0f;
    rally.driveForce = 10500.0f;
    rally.frontDriveShare = 0.5f;
    rally.tyreGrip = 2.9f;
    rally.suspensionRestLength = 0.38f;
    rally.dampingCompression = 3.6f;
    models.push_back({.name = "Rally", .shownName = "Rally", .price = 1000, .style = StuntCarStyle::Rally, .car = rally,
                      .paint = {0.1f, 0.3f, 0.78f, 1.0f}, .accent = {0.98f, 0.82f, 0.12f, 1.0f},
                      .trim = {0.12f, 0.12f, 0.14f, 1.0f}, .viewDistance = 7.0f, .viewHeight = 2.6f});
    // Huge wheels and long travel: it rolls over anything and shrugs off big drops.
    StuntCarDesc monster{};
    monster.mass = 1900.0f;
    monster.centerOfMass = {0.0f, 0.3f, 0.0f};
    monster.halfTrack = 1.05f;
    monster.frontAxle = 1.45f;
    monster.rearAxle = 1.45f;
    monster.wheelRadius = 0.68f;
    // Raised along with the bigger wheels and longer springs. The ground offset stays at 0.68 +
    // 0.55 - 1.0 = 0.23 m, close to the Buggy's, although the body rides far higher.
    monster.wheelTop = 1.0f;
    monster.suspensionRestLength = 0.55f;
    monster.suspensionStiffness = 30.0f;
    monster.dampingRelaxation = 4.0f;
    monster.topSpeed = 33.0f;
    monster.driveForce = 16500.0f;
    monster.frontDriveShare = 0.5f;
    monster.brakeForce = 26000.0f;
    monster.tyreGrip = 2.8f;
    monster.maxSteerDegrees = 32.0f;
    models.push_back({.name = "Monster", .shownName = "Monster Truck", .price = 2000, .style = StuntCarStyle::Monster,
                      .car = monster, .paint = {0.2f, 0.6f, 0.18f, 1.0f}, .accent = {0.98f, 0.55f, 0.08f, 1.0f},
                      .trim = {0.1f, 0.1f, 0.1f, 1.0f}, .viewDistance = 9.5f, .viewHeight = 3.6f});
    // The fastest: low, stiff and pressed onto the road by its wing.
    StuntCarDesc hyper{};
    hyper.mass = 1250.0f;
    hyper.centerOfMass = {0.0f, 0.1f, -0.05f};
    hyper.halfTrack = 0.86f;
    hyper.frontAxle = 1.35f;
    hyper.rearAxle = 1.3f;
    hyper.wheelRadius = 0.36f;
    hyper.wheelTop = 0.48f;
    hyper.suspensionRestLength = 0.3f;
    hyper.suspensionStiffness = 45.0f;
    hyper.topSpeed = 46.0f;
    // Divided by the mass this comes to 11.6, against 9.2 for the Buggy and 8.7 for the Monster,
    // so mass and drive force should be tuned together.
    hyper.driveForce = 14500.0f;
    hyper.frontDriveShare = 0.35f;
    hyper.brakeForce = 21000.0f;
    hyper.tyreGrip = 3.0f;
    hyper.downforce = 3.2f;
    hyper.minSteerDegrees = 5.5f;
    models.push_back({.name = "Hyper", .shownName = "Hypercar", .price = 3500, .style = StuntCarStyle::Hyper, .car = hyper,
                      .paint = {0.98f, 0.8f, 0.1f, 1.0f}, .accent = {0.08f, 0.08f, 0.09f, 1.0f},
                      .trim = {0.06f, 0.06f, 0.07f, 1.0f}, .viewDistance = 7.5f, .viewHeight = 2.4f});
    return models;
}

}  // namespace

// The list is built on the first call and stays unchanged until the program ends. References to
// its elements therefore remain valid, which StuntCarTemplates depends on.
const std::vector<StuntCarModel>& StuntCarModels() {
    static const std::vector<StuntCarModel> models = MakeModels();
    return models;
}

// How far the origin lies above the ground with the springs at rest length. The wheel centre is at
// wheelTop - suspensionRestLength and the tyre reaches one radius lower; the negative of that
// height is the result, 0.36 + 0.3 - 0.48 = 0.18 for the Hyper.
float StuntCarGroundOffset(const StuntCarModel& model) {
    const StuntCarDesc& d = model.car;
    return d.wheelRadius + d.suspensionRestLength - d.wheelTop;
}

// Builds the same wheels and body as BuildCar but adds no controller, collider, input or camera
// points, so the result is only something to look at.
void BuildStuntCarModel(SceneObject& root, const StuntCarModel& model) {
    const CarLook look = MakeLook(model);
    BuildWheels(root, model, look);
    BuildBody(root, model, look);
    if (SceneObject* brake = FindDescendant(root, "BrakeLights")) brake->SetActive(false);
}

std::vector<engine::Template> StuntCarTemplates() {
    std::vector<engine::Template> out;
    // Has to stay a reference: the lambda below captures the element itself, and a copy made by
    // the loop would be gone before a template is built.
    for (const StuntCarModel& m : StuntCarModels()) {
        // Made once per model and held by the lambda, so all cars built from one template share
        // these materials and they last as long as the template does.
        auto look = std::make_shared<const CarLook>(MakeLook(m));
        out.emplace_back("StuntCar" + m.name, [&m, look](SceneObject& root) { BuildCar(root, m, *look); });
    }
    return out;
}

}  // namespace content
