/*
 * Makes one template per stunt passenger from a table of looks and voices. Each template, when
 * built, dresses a character, gives it the shared animation controller, and adds the seated pose
 * points, a body and a voice. The controller is a one-way chain from waiting by the box to walking
 * off. Its first three steps wait for bools set elsewhere, and the last follows by itself.
 */
#include "content/stunt/StuntPassengers.h"

#include <memory>
#include <string>

#include "content/sound/ClipLibrary.h"
#include "content/templates/CharacterModel.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/passengers/PassengerSitScript.h"

namespace content {
namespace {

using engine::AnimationKey;
using engine::JointPose;
using engine::Pose;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

// Angles are in degrees. The empty second value means the pose gives the joint a rotation and no
// position.
JointPose Turn(float x, float y = 0.0f, float z = 0.0f) { return {engine::EulerDegrees(x, y, z), std::nullopt}; }

Pose Standing() { return {{"Spine", Turn(0.0f)}, {"LeftUpperArm", Turn(0, 0, -4)}, {"RightUpperArm", Turn(0, 0, 4)}}; }

// A wave to the driver while waiting by the box.
Pose Waving(float forearm) {
    return {{"RightUpperArm", Turn(0.0f, 0.0f, 140.0f)}, {"RightForearm", Turn(0.0f, 0.0f, forearm)}, {"Spine", Turn(0, 0, -3)}};
}

Pose Stepping() { return {{"LeftThigh", Turn(-40.0f)}, {"LeftShin", Turn(50.0f)}, {"RightUpperArm", Turn(-50, 0, 10)}, {"Spine", Turn(10.0f)}}; }

Pose Seated() {
    // The one joint that is given a position: the hips sit at 0.47 m with no turn of their own,
    // and the thighs and shins bend from there.
    return {{"Hips", {engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.47f, 0.0f)}},
            {"LeftThigh", Turn(-88.0f)},  {"RightThigh", Turn(-88.0f)}, {"LeftShin", Turn(85.0f)},
            {"RightShin", Turn(85.0f)},   {"LeftUpperArm", Turn(-25, 0, -6)}, {"RightUpperArm", Turn(-25, 0, 6)},
            {"LeftForearm", Turn(-55.0f)}, {"RightForearm", Turn(-55.0f)}};
}

Pose Walk(float phase) {
    // At phase 1 the left thigh is at -24 degrees and the right at 24, with each arm swung against
    // the leg on its side. Phase -1 mirrors this. The shins switch between 8 and 28 degrees on the
    // sign alone, and the blend between keys smooths the change.
    return {{"LeftThigh", Turn(-24.0f * phase)}, {"RightThigh", Turn(24.0f * phase)},
            {"LeftShin", Turn(phase > 0 ? 8.0f : 28.0f)}, {"RightShin", Turn(phase > 0 ? 28.0f : 8.0f)},
            {"LeftUpperArm", Turn(18.0f * phase, 0, -4)}, {"RightUpperArm", Turn(-18.0f * phase, 0, 4)}};
}

engine::AnimatorControllerRef PassengerController() {
    // Built on the first call and then shared by every passenger, so an edit to it would show on
    // all of them.
    static const engine::AnimatorControllerRef controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "StuntPassenger";
        c->states.push_back({.name = "Wait", .duration = 1.4f, .keys = {{0.0f, Waving(30)}, {0.5f, Waving(-25)}, {1.0f, Waving(30)}}});
        c->states.push_back({.name = "IdleToCar", .duration = 1.9f, .loop = false, .keys = {{0.0f, Standing()}, {1.0f, Stepping()}}});
        c->states.push_back({.name = "Sit", .duration = 4.0f, .keys = {{0.0f, Seated()}}});
        c->states.push_back({.name = "OutOfCar", .duration = 1.5f, .loop = false, .keys = {{0.0f, Seated()}, {0.6f, Stepping()}, {1.0f, Standing()}}});
        // The first and last keys are the same pose, so the cycle closes without a jump; Wait does
        // likewise.
        c->states.push_back({.name = "Walk", .duration = 1.0f, .keys = {{0.0f, Walk(1)}, {0.5f, Walk(-1)}, {1.0f, Walk(1)}}});
        c->defaultState = "Wait";
        // The names must match the conditions below letter for letter. All start false, which
        // keeps a new passenger in Wait.
        for (const char* b : {"idletocar", "sitCar", "outofcar"}) c->bools.push_back({b, false});
        c->transitions.push_back({.from = "Wait", .to = "IdleToCar", .conditions = {{"idletocar", true}}, .blendSeconds = 0.3f});
        c->transitions.push_back({.from = "IdleToCar", .to = "Sit", .conditions = {{"sitCar", true}}, .blendSeconds = 0.4f});
        c->transitions.push_back({.from = "Sit", .to = "OutOfCar", .conditions = {{"outofcar", true}}, .blendSeconds = 0.3f});
        // No bool here: the step is taken when OutOfCar has played to its end.
        c->transitions.push_back({.from = "OutOfCar", .to = "Walk", .exitTime = 1.0f, .blendSeconds = 0.3f});
        c->ikPass = true;
        return c;
    }();
    return controller;
}

struct Profile {
    const char* name;
    CharacterLook look;
    const char* voice;
};

// The order is the passenger's index from 0 to 4, so adding one in the middle renumbers those
// after it. Each voice is a name looked up in the clip library.
std::vector<Profile> Profiles() {
    const Vec4 light{0.93f, 0.78f, 0.66f, 1.0f}, medium{0.78f, 0.58f, 0.42f, 1.0f}, dark{0.45f, 0.31f, 0.22f, 1.0f};
    return {
        {"PassengerRacer", {.skin = medium, .top = {0.9f, 0.2f, 0.15f, 1}, .bottom = {0.1f, 0.1f, 0.12f, 1}, .hat = true}, "MaleThankYou"},
        {"PassengerFan", {.skin = light, .top = {0.2f, 0.55f, 0.95f, 1}, .bottom = {0.9f, 0.9f, 0.92f, 1}, .longHair = true, .build = 0.9f}, "FemaleThankYou"},
        {"PassengerMechanic", {.skin = dark, .top = {0.95f, 0.6f, 0.1f, 1}, .bottom = {0.2f, 0.25f, 0.4f, 1}, .build = 1.2f}, "MaleThankYou"},
        {"PassengerPilot", {.skin = medium, .top = {0.15f, 0.5f, 0.3f, 1}, .bottom = {0.8f, 0.7f, 0.5f, 1}, .skirt = true, .longHair = true, .build = 0.9f}, "FemaleThankYou"},
        {"PassengerCoach", {.skin = light, .top = {0.55f, 0.2f, 0.6f, 1}, .bottom = {0.15f, 0.15f, 0.2f, 1}, .hat = true, .build = 1.05f}, "MaleThankYou"},
    };
}

// A pose point under the passenger, in its own frame (metres, +Z forward).
SceneObject& Point(SceneObject& root, const char* name, Vec3 at) {
    SceneObject& p = root.CreateChild(name);
    p.transform.SetLocalPosition(at);
    return p;
}

void BuildPassenger(SceneObject& root, const Profile& p, const CharacterMaterials& materials) {
    BuildCharacter(root, p.look, materials);
    auto& animator = root.AddComponent<engine::Animator>(engine::AnimatorDesc{.controller = PassengerController()});
    // Seated: hands on the knees, feet flat in front of the seat.
    auto& pose = root.AddComponent<game::IKScriptPassenger>();
    pose.animator = animator;
    // The points are children of the passenger, so they travel with it when it is moved into a
    // vehicle.
    pose.leftPoint = Point(root, "LeftHandPoint", {-0.17f, 0.6f, 0.36f});
    pose.rightPoint = Point(root, "RightHandPoint", {0.17f, 0.6f, 0.36f});
    pose.Lfoot = Point(root, "LeftFootPoint", {-0.12f, 0.06f, 0.44f});
    pose.RFoot = Point(root, "RightFootPoint", {0.12f, 0.06f, 0.44f});
    // Standing by the box it is a body of its own; the box takes this away once it rides.
    root.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 70.0f, .useGravity = false, .isKinematic = true});
    // Centred at half its 1.7 m height, so the box starts at the soles rather than reaching below
    // the ground.
    root.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {0.5f, 1.7f, 0.4f}, .center = {0.0f, 0.85f, 0.0f}});
    root.AddComponent<engine::AudioSource>(engine::AudioSourceDesc{.clip = ClipLibrary::Shared().Get(p.voice), .volume = 0.9f});
}

}  // namespace

std::vector<engine::Template> StuntPassengerTemplates() {
    std::vector<engine::Template> out;
    for (const Profile& p : Profiles()) {
        // The materials are made once per profile, and the template's function shares ownership of
        // them, so they live as long as it does. The profile is captured by value because the list
        // being looped over is gone after the loop.
        auto materials = std::make_shared<const CharacterMaterials>(MakeCharacterMaterials(p.look));
        out.emplace_back(p.name, [p, materials](SceneObject& root) { BuildPassenger(root, p, *materials); });
    }
    return out;
}

}  // namespace content
