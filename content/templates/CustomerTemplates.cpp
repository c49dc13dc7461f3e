/*
 * Builds the templates for the taxi's customers. A fixed list of profiles gives each one a look, a
 * voice and ride requirements, and CustomerTemplates turns each profile into a template that
 * shares its materials among all its copies. BuildCustomer puts the physics, navigation and
 * animation on the root, the visible body and the pick-up zone on children, and then hands
 * references to these to the game scripts. The same object also carries the components of a
 * pedestrian, which stay disabled while it is a customer.
 */
#include "content/templates/CustomerTemplates.h"

#include <memory>

#include "content/city/CityLook.h"
#include "content/sound/ClipLibrary.h"
#include "content/templates/AnimationControllers.h"
#include "content/templates/ModelParts.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/passengers/CustomerData.h"
#include "game/passengers/IKScriptSingleHand.h"
#include "game/ride/ClientRequirement.h"
#include "game/world/DistanceCuller.h"
#include "packages/traffic/TrafficManager.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
using Type = game::RagdollScript::CustomerType;

constexpr float kWalkSpeed = 1.4f;     // metres per second
constexpr float kGlideOffSpeed = 1.2f;  // metres per second, stepping off the taxi

std::vector<CustomerProfile> MakeProfiles() {
    const Vec4 light{0.93f, 0.78f, 0.66f, 1.0f}, medium{0.78f, 0.58f, 0.42f, 1.0f}, dark{0.45f, 0.31f, 0.22f, 1.0f};
    const Vec4 black{0.08f, 0.07f, 0.07f, 1.0f}, brown{0.32f, 0.2f, 0.12f, 1.0f}, blond{0.85f, 0.7f, 0.4f, 1.0f},
        grey{0.75f, 0.75f, 0.75f, 1.0f};
    // Shoes are left out in both helpers, so every customer has the default shoe colour of
    // CharacterLook.
    auto male = [](Vec4 skin, Vec4 top, Vec4 bottom, Vec4 hair, float build = 1.0f, bool hat = false) {
        return CharacterLook{.skin = skin, .top = top, .bottom = bottom, .hair = hair, .hat = hat, .build = build};
    };
    // Women get long hair and a build of 0.9 throughout; the skirt is the one optional part.
    auto female = [](Vec4 skin, Vec4 top, Vec4 bottom, Vec4 hair, bool skirt = true) {
        return CharacterLook{
            .skin = skin, .top = top, .bottom = bottom, .hair = hair, .skirt = skirt, .longHair = true, .build = 0.9f};
    };
    // The entries are filled by position, so reordering the fields of CustomerProfile would
    // silently shift values here, above all among the three bools at the end.
    return {
        {"CustomerOfficeWorker", male(medium, {0.85f, 0.87f, 0.92f, 1}, {0.15f, 0.17f, 0.25f, 1}, black), Type::male,
         "Office Worker", "Ahmed Khan", true, false, false},
        {"CustomerStudent", female(light, {0.9f, 0.35f, 0.45f, 1}, {0.2f, 0.3f, 0.6f, 1}, brown, false), Type::female,
         "Student", "Sara Malik", false, false, false},
        {"CustomerTourist", male(light, {0.95f, 0.6f, 0.15f, 1}, {0.75f, 0.68f, 0.5f, 1}, blond, 1.1f, true),
         Type::male, "Tourist", "Tom Becker", false, true, false},
        {"CustomerDoctor", female(medium, {0.95f, 0.95f, 0.95f, 1}, {0.3f, 0.55f, 0.6f, 1}, black), Type::female,
         "Doctor", "Ayesha Noor", true, false, false},
        {"CustomerChef", male(dark, {0.98f, 0.98f, 0.96f, 1}, {0.2f, 0.2f, 0.2f, 1}, black, 1.25f), Type::male, "Chef",
         "Bilal Hussain", false, false, false},
        {"CustomerGrandmother", female(light, {0.55f, 0.35f, 0.6f, 1}, {0.35f, 0.3f, 0.35f, 1}, grey), Type::female,
         "Grandmother", "Rose Fernandes", true, true, false},
        {"CustomerBusinessman", male(medium, {0.12f, 0.12f, 0.14f, 1}, {0.12f, 0.12f, 0.14f, 1}, brown, 1.05f),
         Type::male, "Businessman", "Imran Sheikh", true, false, true},
        {"CustomerArtist", female(dark, {0.2f, 0.6f, 0.35f, 1}, {0.85f, 0.75f, 0.2f, 1}, black), Type::female,
         "Artist", "Lina Park", false, true, false},
        {"CustomerCelebrity", female(light, {0.8f, 0.1f, 0.3f, 1}, {0.1f, 0.1f, 0.1f, 1}, blond), Type::female,
         "Celebrity", "Zara Quinn", true, true, true},
        {"CustomerMusician", male(dark, {0.35f, 0.2f, 0.5f, 1}, {0.1f, 0.1f, 0.12f, 1}, black, 0.95f, true),
         Type::male, "Musician", "Omar Farooq", false, false, false},
    };
}

// What the copies of one template share: body materials of their own and a marker common to all
// templates.
struct CustomerLook {
    CharacterMaterials body;
    engine::MaterialRef marker;
};

void BuildCustomer(SceneObject& root, const CustomerProfile& p, const CustomerLook& look) {
    root.SetTag("Customer");
    // Rotation is frozen on all axes so that collisions cannot tip the customer over; movement
    // stays free.
    auto& rb = root.AddComponent<engine::Rigidbody>(engine::BodyDesc{
        .mass = 70.0f,
        .angularDrag = 5.0f,
        .constraints = {.freezePosition = glm::bvec3(false), .freezeRotation = glm::bvec3(true)}});
    // The capsule is 1.8 high around a centre at 1.0, so it spans 0.1 to 1.9 and its lower end
    // stays clear of the ground.
    root.AddComponent<engine::CapsuleCollider>(
        engine::CapsuleColliderDesc{.radius = 0.3f, .height = 1.8f, .center = {0.0f, 1.0f, 0.0f}});
    // The mask limits paths to Walkable areas, so the agent plans no route across other kinds of
    // ground.
    auto& agent = root.AddComponent<engine::NavMeshAgent>(engine::NavAgentDesc{
        .speed = kWalkSpeed,
        .acceleration = 6.0f,
        .angularSpeed = 360.0f,
        .stoppingDistance = 0.05f,
        .areaMask = engine::NavAreaMask(engine::NavArea::Walkable)});
    // The controller is shared by all customers and has "Wave" as its default state, so a new
    // customer begins by waving.
    auto& animator = root.AddComponent<engine::Animator>(engine::AnimatorDesc{.controller = CustomerController()});

    // The visible body turns to face the taxi while waiting; the root keeps its heading.
    SceneObject& character = root.CreateChild("Character");
    BuildCharacter(character, p.look, look.body);

    // The zone the taxi stops in: over the kerb lane in front of the customer.
    SceneObject& zone = root.CreateChild("PickZone");
    // The zone's tag tells a VIP from an ordinary customer, while the root is tagged "Customer" in
    // both cases.
    zone.SetTag(p.vip ? "VIP" : "Customer");
    zone.SetLayer(kZoneLayer);
    // A trigger reports the taxi without blocking it. The box is 5 deep, so it reaches 2.5 before
    // and behind the kPickZoneAhead point.
    zone.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
        .size = {6.0f, 3.0f, 5.0f}, .center = {0.0f, 1.0f, customer_points::kPickZoneAhead}, .isTrigger = true});

    // The ring on the road that shows where to stop.
    SceneObject& checkPoint = root.CreateChild("CheckPoint");
    // The ring is 3.2 across, smaller than the zone, and its centre lies 0.2 nearer to the
    // customer than the zone's.
    AddPart(checkPoint, "Ring", CylinderMesh(), look.marker, {0.0f, -0.12f, customer_points::kPickZoneAhead - 0.2f},
            {3.2f, 0.02f, 3.2f}, Vec3(0.0f), false);
    // An empty object that starts inactive; CustomerData receives it below.
    SceneObject& checkingBox = root.CreateChild("CheckingBox");
    checkingBox.SetActive(false);

    const ClipLibrary& clips = ClipLibrary::Shared();
    SceneObject& call = root.CreateChild("TaxiCall");
    // The call is chosen by the customer's type and starts as soon as the customer is created.
    auto& taxiCall = call.AddComponent<engine::AudioSource>(engine::AudioSourceDesc{
        .clip = clips.Get(p.type == Type::male ? "MaleCallTaxi" : "FemaleCallTaxi"), .volume = 0.7f,
        .playOnCreate = true});

    auto& requirement = root.AddComponent<game::ClientRequirement>();
    requirement.clientType = p.clientType;
    requirement.clientName = p.clientName;
    requirement.overspeed = p.overspeed;
    requirement.redlightPanelty = p.redlightPanelty;
    root.AddComponent<game::RagdollScript>()._customerType = p.type;

    // Works on the same animator as the body and relies on the inverse-kinematics pass that
    // CustomerController switches on.
    auto& hand = root.AddComponent<game::IKScriptSingleHand>();
    hand.animator = animator;

    // Filled in only now because it refers to the body, agent, animator and child objects created
    // above.
    auto& data = root.AddComponent<game::CustomerData>();
    data.rb = rb;
    data.agent = agent;
    data.testspeed = kGlideOffSpeed;
    data.CheckPoint = checkPoint;
    data.CheckingBox = checkingBox;
    data.animator = animator;
    data.Character = character;
    data.TaxiCall = taxiCall;

    // The pedestrian it becomes: walker components and culling, all off while it is a customer.
    auto& follower = root.AddComponent<packages::traffic::CharacterPathFollower>();
    follower.agent = agent;
    follower.SetEnabled(false);
    auto& mover = root.AddComponent<packages::traffic::ThirdPersonMover>();
    mover.animator = animator;
    mover.agent = agent;
    mover.SetEnabled(false);
    auto& culler = root.AddComponent<game::DistanceCuller>();
    // The culler is given the whole customer as its root, not just the visible body.
    culler.myRoot = root;
    culler.human = true;
    culler.SetEnabled(false);
}

}  // namespace

const std::vector<CustomerProfile>& CustomerProfiles() {
    // The static list lives until the program ends, which the templates depend on because they
    // keep references to its entries.
    static const std::vector<CustomerProfile> profiles = MakeProfiles();
    return profiles;
}

std::vector<engine::Template> CustomerTemplates() {
    std::vector<engine::Template> out;
    // Made once per call, so the rings of all templates use one material.
    auto marker = MakeMaterial("PickMarker", {1.0f, 0.85f, 0.1f, 0.7f}, {0.8f, 0.6f, 0.05f, 1.0f});
    for (const CustomerProfile& p : CustomerProfiles()) {
        auto look = std::make_shared<const CustomerLook>(CustomerLook{MakeCharacterMaterials(p.look), marker});
        // The lambda holds its own share of the look, so the materials last as long as the
        // template does. The profile is captured by reference into the static list.
        out.emplace_back(p.name, [&p, look](SceneObject& root) { BuildCustomer(root, p, *look); });
    }
    return out;
}

}  // namespace content
