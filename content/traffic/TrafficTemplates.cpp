/*
 * Builds the moving street users as templates: cars, bicycles with riders, walkers and a bus. A
 * template pairs a name with a build function, which fills the root object it is handed with mesh
 * parts, physics bodies, colliders and the components that drive it. Materials are made ahead or
 * on first use and then shared between copies, so building a copy adds objects but no new colours.
 * Random looks, models and walking speeds are drawn from the current runtime during the build, so
 * one must be current by then.
 */
#include "content/traffic/TrafficTemplates.h"

#include <array>
#include <memory>

#include "content/city/CityLook.h"
#include "content/sound/ClipLibrary.h"
#include "content/templates/AnimationControllers.h"
#include "content/templates/CharacterModel.h"
#include "content/templates/ModelParts.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/BikeComponents.h"
#include "game/world/DistanceCuller.h"
#include "packages/spline_mover/SplineMove.h"
#include "packages/traffic/PedestrianWalker.h"
#include "packages/traffic/ThirdPersonMover.h"
#include "packages/traffic/TrafficVehicle.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

constexpr float kClearance = 0.25f;  // car bodies ride this high over the road, metres
constexpr float kWheelRadius = 0.33f;

// The materials one car is drawn with. Paint and trim are made for the model; the other four come
// from the shared set, so cars of different models reuse them.
struct CarLook {
    engine::MaterialRef paint, trim, glass, tyre, headlamp, taillamp;
};

struct SharedMaterials {
    engine::MaterialRef glass = MakeMaterial("TrafficGlass", {0.12f, 0.16f, 0.2f, 1.0f});
    engine::MaterialRef tyre = MakeMaterial("TrafficTyre", {0.07f, 0.07f, 0.08f, 1.0f});
    engine::MaterialRef headlamp =
        MakeMaterial("TrafficHeadlamp", {1.0f, 0.97f, 0.85f, 1.0f}, {0.9f, 0.85f, 0.6f, 1.0f});
    engine::MaterialRef taillamp =
        MakeMaterial("TrafficTaillamp", {0.8f, 0.05f, 0.05f, 1.0f}, {0.6f, 0.02f, 0.02f, 1.0f});
    engine::MaterialRef metal = MakeMaterial("TrafficMetal", {0.72f, 0.73f, 0.75f, 1.0f});
};
const SharedMaterials& Shared() {
    // Made on the first call and kept until the program ends, so no material is created during
    // static initialisation and callers may keep the reference.
    static const SharedMaterials m;
    return m;
}

// A field left out keeps its default from TrafficCarModel: the sedan is 1.8 x 1.45 x 4.2 m with
// half its length under the roof and cruises at 9 m/s. Designated initialisers must follow the
// declaration order of the fields.
std::vector<TrafficCarModel> MakeCarModels() {
    return {
        {.name = "Sedan", .paint = {0.75f, 0.08f, 0.1f, 1.0f}},
        {.name = "Hatchback", .paint = {0.1f, 0.3f, 0.75f, 1.0f}, .size = {1.75f, 1.5f, 3.8f}, .cabinLength = 0.55f,
         .speed = 8.5f},
        {.name = "Van", .paint = {0.92f, 0.92f, 0.9f, 1.0f}, .size = {1.95f, 2.1f, 4.8f}, .cabinLength = 0.72f,
         .speed = 8.0f},
        {.name = "Estate", .paint = {0.12f, 0.5f, 0.22f, 1.0f}, .size = {1.8f, 1.5f, 4.5f}, .cabinLength = 0.62f},
        {.name = "Coupe", .paint = {0.95f, 0.6f, 0.05f, 1.0f}, .size = {1.8f, 1.3f, 4.1f}, .cabinLength = 0.42f,
         .speed = 10.0f},
    };
}

// The cylinder's axis runs along y, so its scale is diameter, width, diameter; the 90 degree turn
// about z lays that axis across the car.
void Wheel(SceneObject& root, Vec3 at, const engine::MaterialRef& tyre) {
    AddPart(root, "Wheel", CylinderMesh(), tyre, at, {kWheelRadius * 2.0f, 0.22f, kWheelRadius * 2.0f}, {0, 0, 90});
}

// Parts are measured from an origin at road level under the middle of the car, with the front
// towards +z. The comments below follow the default size, 1.8 x 1.45 x 4.2.
void BuildCar(SceneObject& root, const TrafficCarModel& m, const CarLook& l) {
    root.SetTag("Vehicle");
    const Vec3 s = m.size;
    const float lower = s.y * 0.45f;
    // Body and cabin share what is left above the clearance, so the total stays at the model's
    // height: 1.45 gives 0.6525 for the body and 1.45 - 0.25 - 0.6525 = 0.5475 for the cabin.
    const float cabin = s.y - kClearance - lower;
    AddPart(root, "Body", BoxMesh(), l.paint, {0.0f, kClearance + lower * 0.5f, 0.0f}, {s.x, lower, s.z});
    const float cabinLength = s.z * m.cabinLength;
    // Starts with the cabin flush with the tail, then moves it forward by 30% of the uncovered
    // length, which leaves a short boot and a longer bonnet. With 4.2 m and a share of 0.5 that is
    // -2.1 + 1.05 + 0.63 = -0.42.
    const float cabinZ = -s.z * 0.5f + cabinLength * 0.5f + s.z * (1.0f - m.cabinLength) * 0.3f;
    AddPart(root, "Cabin", BoxMesh(), l.glass, {0.0f, kClearance + lower + cabin * 0.45f, cabinZ},
            {s.x * 0.9f, cabin * 0.9f, cabinLength});
    // The slab is 0.08 thick and centred 0.04 below the model's height, so its top lies exactly at
    // that height.
    AddPart(root, "Roof", BoxMesh(), l.paint, {0.0f, s.y - 0.04f, cabinZ}, {s.x * 0.92f, 0.08f, cabinLength * 0.96f});
    // Wheel centres are set in from the sides and ends, here to x = 0.78 and z = 1.3 either way.
    // Placed one radius up, the tyres just touch the road.
    const float wx = s.x * 0.5f - 0.12f, wz = s.z * 0.5f - 0.8f;
    for (float x : {-wx, wx})
        for (float z : {-wz, wz}) Wheel(root, {x, kWheelRadius, z}, l.tyre);
    // The lamps are centred on the end faces, so half of their 4 cm depth stands out of the body
    // and stays visible.
    for (float x : {-s.x * 0.32f, s.x * 0.32f}) {
        AddPart(root, "Headlamp", BoxMesh(), l.headlamp, {x, kClearance + lower * 0.7f, s.z * 0.5f},
                {0.3f, 0.12f, 0.04f}, Vec3(0.0f), false);
        AddPart(root, "Taillamp", BoxMesh(), l.taillamp, {x, kClearance + lower * 0.7f, -s.z * 0.5f},
                {0.3f, 0.12f, 0.04f}, Vec3(0.0f), false);
    }

    // Kinematic and without gravity: collisions do not push the car, which moves only as code
    // places it.
    root.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 1200.0f, .useGravity = false, .isKinematic = true});
    // The solid box leaves the clearance open below. At a height of 1.45 it is 1.2 tall and
    // centred at 0.85, so it spans 0.25 to 1.45.
    const Vec3 hull{s.x, s.y - kClearance, s.z};
    const Vec3 middle{0.0f, kClearance + hull.y * 0.5f, 0.0f};
    root.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = hull, .center = middle});

    // Touching this volume costs the player XP. It holds no mover: a car the taxi bumps from
    // behind would otherwise stand for 15 s in front of it, and again at every bump.
    SceneObject& volume = root.CreateChild("TrafficVolume");
    volume.SetTag("Traffic");
    volume.SetLayer(TrafficVolumeLayer());
    // The trigger must be larger than the solid box, or the box would stop a body before it
    // reached the volume. The extra size is split between both sides: 0.3 m left and right, 0.2
    // above and below, 0.5 at front and back.
    volume.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
        .size = hull + Vec3(0.6f, 0.4f, 1.0f), .center = middle, .isTrigger = true});

    auto& vehicle = root.AddComponent<packages::traffic::TrafficVehicle>();
    vehicle.desiredSpeed = m.speed;
    // Grows with the car's own length: 7.2 for a 4.2 m car, 7.8 for the 4.8 m van.
    vehicle.followDistance = s.z + 3.0f;
    // Wide enough to see the vehicles in its lane, narrow enough that people on the sidewalk are not.
    vehicle.laneHalfWidth = s.x * 0.5f + 0.5f;
    auto& culler = root.AddComponent<game::DistanceCuller>();
    culler.myRoot = root;
    culler.vehicle = true;
}

// The look is held by a shared pointer so that the template's build function can be copied without
// making the materials again.
std::shared_ptr<const CarLook> MakeCarLook(const TrafficCarModel& m) {
    const SharedMaterials& s = Shared();
    return std::make_shared<const CarLook>(
        CarLook{MakeMaterial("Traffic" + m.name, m.paint), MakeMaterial("Traffic" + m.name + "Trim", m.trim), s.glass,
                s.tyre, s.headlamp, s.taillamp});
}

// People in the streets: riders and walkers, each look with its materials made once.
struct Person {
    CharacterLook look;
    CharacterMaterials materials;
};

// Each entry becomes one kind of person. Its materials are made here once, and riders and walkers
// that draw the same entry share them.
std::vector<Person> MakePeople() {
    const Vec4 light{0.93f, 0.78f, 0.66f, 1.0f}, medium{0.78f, 0.58f, 0.42f, 1.0f}, dark{0.45f, 0.31f, 0.22f, 1.0f};
    const Vec4 black{0.08f, 0.07f, 0.07f, 1.0f}, brown{0.32f, 0.2f, 0.12f, 1.0f}, grey{0.7f, 0.7f, 0.7f, 1.0f};
    const std::vector<CharacterLook> looks{
        {.skin = medium, .top = {0.3f, 0.5f, 0.3f, 1}, .bottom = {0.25f, 0.22f, 0.2f, 1}, .hair = black},
        {.skin = light, .top = {0.8f, 0.8f, 0.3f, 1}, .bottom = {0.2f, 0.25f, 0.5f, 1}, .hair = brown,
         .skirt = true, .longHair = true, .build = 0.9f},
        {.skin = dark, .top = {0.6f, 0.2f, 0.2f, 1}, .bottom = {0.15f, 0.15f, 0.15f, 1}, .hair = black,
         .hat = true, .build = 1.15f},
        {.skin = light, .top = {0.35f, 0.35f, 0.4f, 1}, .bottom = {0.3f, 0.3f, 0.32f, 1}, .hair = grey},
        {.skin = medium, .top = {0.2f, 0.55f, 0.7f, 1}, .bottom = {0.8f, 0.75f, 0.65f, 1}, .hair = brown,
         .longHair = true, .build = 0.9f},
        {.skin = dark, .top = {0.9f, 0.5f, 0.1f, 1}, .bottom = {0.2f, 0.2f, 0.3f, 1}, .hair = black,
         .skirt = true, .longHair = true, .build = 0.85f},
    };
    std::vector<Person> out;
    for (const CharacterLook& look : looks) out.push_back({look, MakeCharacterMaterials(look)});
    return out;
}
const std::vector<Person>& People() {
    static const std::vector<Person> people = MakePeople();
    return people;
}
const Person& AnyPerson() {
    const auto& people = People();
    // The pick is used as an index without a check, so it has to stay below the size: 0 to 5 for
    // six looks. The list must not be empty.
    const int pick = engine::Runtime::Current().random.Range(0, static_cast<int>(people.size()));
    return people[static_cast<std::size_t>(pick)];
}

// The root carries the solid box and the driving components, while the rider is a child with a
// body of its own, so that the two can part when the rider falls.
void BuildBicycle(SceneObject& root) {
    root.SetTag("Bcycle");
    const SharedMaterials& s = Shared();
    // Static, so bicycles share one frame material made when the first is built.
    static const engine::MaterialRef frame = MakeMaterial("TrafficBicycleFrame", {0.15f, 0.45f, 0.6f, 1.0f});
    for (float z : {-0.55f, 0.55f}) {
        SceneObject& wheel = root.CreateChild("Wheel");
        // The tyre is turned on a child of the wheel node, which leaves the node's own rotation at
        // zero. The node sits at 0.34, half the tyre's 0.68 diameter, so the tyre meets the road.
        wheel.transform.SetLocalPosition({0.0f, 0.34f, z});
        AddPart(wheel, "Tyre", CylinderMesh(), s.tyre, Vec3(0.0f), {0.68f, 0.05f, 0.68f}, {0, 0, 90});
    }
    AddPart(root, "TopTube", BoxMesh(), frame, {0.0f, 0.82f, 0.1f}, {0.05f, 0.05f, 0.8f}, {-8, 0, 0});
    AddPart(root, "DownTube", BoxMesh(), frame, {0.0f, 0.55f, 0.2f}, {0.05f, 0.05f, 0.8f}, {30, 0, 0});
    AddPart(root, "Fork", CylinderMesh(), frame, {0.0f, 0.62f, 0.5f}, {0.04f, 0.7f, 0.04f}, {-14, 0, 0});
    AddPart(root, "Handlebar", CylinderMesh(), s.metal, {0.0f, 1.08f, 0.45f}, {0.03f, 0.55f, 0.03f}, {0, 0, 90});
    AddPart(root, "Saddle", BoxMesh(), s.tyre, {0.0f, 1.0f, -0.25f}, {0.15f, 0.05f, 0.25f});

    root.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 90.0f, .useGravity = false, .isKinematic = true});
    // One box covers bicycle and rider, from 0.05 to 1.75 m up. It stands in for the rider's own
    // capsule, which is off while riding.
    root.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDesc{.size = {0.6f, 1.7f, 1.8f}, .center = {0.0f, 0.9f, 0.0f}});

    // The rider: a rag doll held still (kinematic, collider off) until it falls off.
    const Person& person = AnyPerson();
    SceneObject& rider = root.CreateChild("Rider");
    rider.transform.SetLocalPosition({0.0f, 0.1f, -0.25f});
    BuildCharacter(rider, person.look, person.materials);
    rider.AddComponent<engine::Animator>(engine::AnimatorDesc{.controller = RiderController()});
    // Gravity is not turned off here, unlike on the root; being kinematic is what holds the rider
    // in place until then.
    auto& ragdoll = rider.AddComponent<engine::Rigidbody>(
        engine::BodyDesc{.mass = 70.0f, .angularDrag = 2.0f, .isKinematic = true});
    auto& body = rider.AddComponent<engine::CapsuleCollider>(
        engine::CapsuleColliderDesc{.radius = 0.25f, .height = 1.6f, .center = {0.0f, 0.9f, 0.0f}});
    body.SetEnabled(false);
    rider.AddComponent<engine::AudioSource>(engine::AudioSourceDesc{.volume = 0.6f});

    auto& vehicle = root.AddComponent<packages::traffic::TrafficVehicle>();
    vehicle.bicycle = true;
    vehicle.desiredSpeed = 4.5f;
    vehicle.acceleration = 1.5f;
    vehicle.turningRadius = 4.0f;
    // Riders keep to the kerb side of the lane, but not so near it that people walking at the
    // kerb's edge count as in their way; cars in the lane still do.
    vehicle.laneOffset = 0.5f;
    vehicle.followDistance = 4.0f;
    vehicle.laneHalfWidth = 0.7f;
    auto& bike = root.AddComponent<game::BikeComponents>();
    // These links are the way from the bicycle to its rider: the object to throw off and the body
    // to act on. Both must point at this copy's rider, so they are set after it is built.
    bike.driver = rider;
    bike.forcePoint = ragdoll;
    const ClipLibrary& clips = ClipLibrary::Shared();
    bike.deathSoundClips = {clips.Get("MaleScream"), clips.Get("FemaleScream"), clips.Get("MaleCrazy")};
    auto& culler = root.AddComponent<game::DistanceCuller>();
    culler.myRoot = root;
    culler.vehicle = true;
}

// Physics, agent and animator sit on the root, and the visible figure hangs below it as a child,
// so moving the root carries the figure along.
void BuildPedestrian(SceneObject& root) {
    root.SetTag("People");
    const Person& person = AnyPerson();
    root.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 70.0f, .useGravity = false, .isKinematic = true});
    // The capsule spans 0.05 to 1.85 m, which keeps its lower end just clear of the ground.
    root.AddComponent<engine::CapsuleCollider>(
        engine::CapsuleColliderDesc{.radius = 0.3f, .height = 1.8f, .center = {0.0f, 0.95f, 0.0f}});
    // Each walker draws its own pace in metres per second, so people who start together drift
    // apart.
    const float speed = engine::Runtime::Current().random.Range(1.1f, 1.6f);
    auto& agent = root.AddComponent<engine::NavMeshAgent>(engine::NavAgentDesc{
        .speed = speed,
        .acceleration = 4.0f,
        .angularSpeed = 300.0f,
        .stoppingDistance = 0.3f,
        .areaMask = engine::NavAreaMask(engine::NavArea::Walkable)});
    // The animator may be added before the figure exists, because it looks up its joints on first
    // use and searches everything below its object. Using it before the next line has run would
    // bind it to a skeleton that is not there.
    auto& animator = root.AddComponent<engine::Animator>(engine::AnimatorDesc{.controller = CustomerController()});
    BuildCharacter(root.CreateChild("Character"), person.look, person.materials);
    auto& walker = root.AddComponent<packages::traffic::PedestrianWalker>();
    // The walker and the mover share one agent, so the mover handles the same agent that the
    // walker uses.
    walker.agent = agent;
    auto& mover = root.AddComponent<packages::traffic::ThirdPersonMover>();
    mover.animator = animator;
    mover.agent = agent;
    auto& culler = root.AddComponent<game::DistanceCuller>();
    culler.myRoot = root;
    culler.human = true;
}

// The bus splits its two roles between two objects. The root holds the path mover and the trigger
// volume tagged "Traffic"; the child holds the visible parts and the solid box tagged "Vehicle",
// and follows the root as it moves.
void BuildWaypointVehicle(SceneObject& root) {
    const SharedMaterials& s = Shared();
    static const engine::MaterialRef paint = MakeMaterial("TrafficBus", {0.1f, 0.55f, 0.6f, 1.0f});
    static const engine::MaterialRef band = MakeMaterial("TrafficBusBand", {0.95f, 0.95f, 0.92f, 1.0f});
    const Vec3 size{2.4f, 2.9f, 8.5f};
    root.SetTag("Traffic");
    root.SetLayer(TrafficVolumeLayer());
    root.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 8000.0f, .useGravity = false, .isKinematic = true});
    // The trigger is 3.0 x 3.3 x 9.5, so it reaches 0.3 m past the hull at the sides and 0.5 m at
    // the ends and is touched first.
    root.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
        .size = size + Vec3(0.6f, 0.4f, 1.0f), .center = {0.0f, size.y * 0.5f, 0.0f}, .isTrigger = true});
    auto& mover = root.AddComponent<packages::spline_mover::SplineMove>();
    mover.speed = 5.0f;
    mover.loopType = packages::spline_mover::LoopType::Loop;
    mover.onStart = true;

    SceneObject& body = root.CreateChild("Body");
    body.SetTag("Vehicle");
    AddPart(body, "Hull", BoxMesh(), paint, {0.0f, kClearance + (size.y - kClearance) * 0.5f, 0.0f},
            {size.x, size.y - kClearance, size.z});
    // Windows and band are 2 and 3 cm wider than the hull, so they stand out by 1 and 1.5 cm a
    // side. At equal width their faces would coincide with the hull's and flicker.
    AddPart(body, "Windows", BoxMesh(), s.glass, {0.0f, size.y * 0.68f, 0.1f}, {size.x + 0.02f, 0.8f, size.z * 0.9f});
    AddPart(body, "Band", BoxMesh(), band, {0.0f, size.y * 0.4f, 0.0f}, {size.x + 0.03f, 0.25f, size.z + 0.02f});
    const float wx = size.x * 0.5f - 0.15f, wz = size.z * 0.5f - 1.4f;
    for (float x : {-wx, wx})
        for (float z : {-wz, wz}) Wheel(body, {x, kWheelRadius + 0.1f, z}, s.tyre);
    // A second kinematic body, so the solid box belongs to the child and a crash meets the object
    // tagged "Vehicle" rather than the root.
    body.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 8000.0f, .useGravity = false, .isKinematic = true});
    const float hull = size.y - kClearance;
    body.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDesc{.size = {size.x, hull, size.z}, .center = {0.0f, kClearance + hull * 0.5f, 0.0f}});
}

}  // namespace

const std::vector<TrafficCarModel>& TrafficCarModels() {
    static const std::vector<TrafficCarModel> models = MakeCarModels();
    return models;
}

// Car and bus volumes both take their layer from here, so they cannot end up on different ones.
int TrafficVolumeLayer() { return kZoneLayer; }

// The template keeps a reference to `model`, not a copy, so the model must outlive the template.
// Entries of TrafficCarModels() do, as that list lasts until the program ends; a temporary would
// not.
engine::Template TrafficCarTemplate(const TrafficCarModel& model) {
    auto look = MakeCarLook(model);
    return {"TrafficCar" + model.name, [&model, look](SceneObject& root) { BuildCar(root, model, *look); }};
}

engine::Template AnyTrafficCarTemplate() {
    std::vector<std::shared_ptr<const CarLook>> looks;
    // Looks are stored in the order of the models, so one index picks both. The two lists must
    // keep the same length and order, or a car would get another model's paint.
    for (const TrafficCarModel& m : TrafficCarModels()) looks.push_back(MakeCarLook(m));
    return {"TrafficCar", [looks](SceneObject& root) {
                const auto& models = TrafficCarModels();
                // Drawn inside the build function, so the choice is made anew for each copy and
                // not once for the template.
                const auto pick = static_cast<std::size_t>(
                    engine::Runtime::Current().random.Range(0, static_cast<int>(models.size())));
                BuildCar(root, models[pick], *looks[pick]);
            }};
}

engine::Template TrafficBicycleTemplate() { return {"TrafficBicycle", BuildBicycle}; }

engine::Template PedestrianTemplate() { return {"Pedestrian", BuildPedestrian}; }

engine::Template WaypointVehicleTemplate() { return {"WaypointBus", BuildWaypointVehicle}; }

}  // namespace content
