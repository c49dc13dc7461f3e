/*
 * Defines the poses and state machines that animate customers, the bike rider and taxi doors.
 * Small functions return poses as joint angles by name, Looping and Once wrap timed poses into
 * states, and the three Make functions assemble states, bools and transitions into a controller.
 * The public functions each build their controller on first use and hand out the same one
 * afterwards, so a change to it would reach every user.
 */
#include "content/templates/AnimationControllers.h"

#include <memory>

#include "engine/math/MathUtil.h"

namespace content {
namespace {

using engine::AnimationKey;
using engine::AnimatorState;
using engine::JointPose;
using engine::Pose;
using engine::Vec3;

// Joint angles in degrees: x pitches (a hanging limb swings back for positive values), z rolls
// (a hanging right arm swings out for positive values, a left one for negative values).
JointPose Turn(float x, float y = 0.0f, float z = 0.0f) { return {engine::EulerDegrees(x, y, z), std::nullopt}; }

// Seated on a seat 0.47 m above the feet: thighs forward, shins down, hands on the lap.
Pose SeatedPose() {
    // Joint angles add up down the leg: -88 at the thigh and 85 at the shin leave the shin 3
    // degrees from vertical. Only the hips carry a position; the other joints just turn.
    return {{"Hips", {engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.47f, 0.0f)}},
            {"LeftThigh", Turn(-88.0f)},
            {"RightThigh", Turn(-88.0f)},
            {"LeftShin", Turn(85.0f)},
            {"RightShin", Turn(85.0f)},
            {"LeftUpperArm", Turn(-25.0f, 0.0f, -6.0f)},
            {"RightUpperArm", Turn(-25.0f, 0.0f, 6.0f)},
            {"LeftForearm", Turn(-55.0f)},
            {"RightForearm", Turn(-55.0f)}};
}

Pose StandingPose() { return {{"Spine", Turn(0.0f)}}; }

// With phase 1 the left thigh is at -24, forward, and the right at 24, behind. The trailing shin
// bends 28 degrees against 8 for the leading one, and each arm swings opposite to the leg on its
// side.
Pose WalkPose(float phase) {
    // phase 1 or -1: which leg leads.
    return {{"LeftThigh", Turn(-24.0f * phase)},
            {"RightThigh", Turn(24.0f * phase)},
            {"LeftShin", Turn(phase > 0.0f ? 8.0f : 28.0f)},
            {"RightShin", Turn(phase > 0.0f ? 28.0f : 8.0f)},
            {"LeftUpperArm", Turn(18.0f * phase, 0.0f, -4.0f)},
            {"RightUpperArm", Turn(-18.0f * phase, 0.0f, 4.0f)},
            {"LeftForearm", Turn(-15.0f)},
            {"RightForearm", Turn(-15.0f)},
            {"Spine", Turn(3.0f)}};
}

// The upper arm stays raised at 150 degrees; just the forearm's roll differs between the keys, and
// that makes the wave.
Pose WavePose(float forearmRoll) {
    return {{"RightUpperArm", Turn(0.0f, 0.0f, 150.0f)},
            {"RightForearm", Turn(0.0f, 0.0f, forearmRoll)},
            {"LeftUpperArm", Turn(0.0f, 0.0f, -5.0f)},
            {"Spine", Turn(0.0f, 0.0f, -3.0f)}};
}

// Right arm forward with a slight lean, used both for opening the door and for climbing out.
Pose ReachPose() {
    return {{"RightUpperArm", Turn(-65.0f, 0.0f, 8.0f)},
            {"RightForearm", Turn(-20.0f)},
            {"Spine", Turn(6.0f)}};
}

// Key times are fractions of the state's length: a key at 0.5 in a state of 4 seconds is reached
// after 2 seconds.
AnimatorState Looping(std::string name, float seconds, std::vector<AnimationKey> keys) {
    return {.name = std::move(name), .duration = seconds, .loop = true, .speed = 1.0f, .keys = std::move(keys)};
}

AnimatorState Once(std::string name, float seconds, std::vector<AnimationKey> keys) {
    return {.name = std::move(name), .duration = seconds, .loop = false, .speed = 1.0f, .keys = std::move(keys)};
}

std::shared_ptr<engine::AnimatorController> MakeCustomerController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Customer";
    // The first and last keys are the same pose, so the loop closes without a jump. The other
    // looping states keep to this as well.
    c->states.push_back(Looping("Wave", 1.2f, {{0.0f, WavePose(35.0f)}, {0.5f, WavePose(-25.0f)}, {1.0f, WavePose(35.0f)}}));
    c->states.push_back(Looping("walk", 1.0f, {{0.0f, WalkPose(1.0f)}, {0.5f, WalkPose(-1.0f)}, {1.0f, WalkPose(1.0f)}}));
    c->states.push_back(Looping("idle1", 3.0f,
                                {{0.0f, {{"Spine", Turn(0.0f)}, {"Head", Turn(0.0f)}}},
                                 {0.5f, {{"Spine", Turn(2.0f)}, {"Head", Turn(-3.0f, 6.0f, 0.0f)}}},
                                 {1.0f, {{"Spine", Turn(0.0f)}, {"Head", Turn(0.0f)}}}}));
    // Ends in the seated pose that Sit begins with, so the hand-over between them shows no jump.
    c->states.push_back(Once("OpenDoor", 1.6f, {{0.0f, StandingPose()}, {0.35f, ReachPose()}, {1.0f, SeatedPose()}}));
    c->states.push_back(Looping("Sit", 4.0f,
                                {{0.0f, SeatedPose()},
                                 {0.5f, [] {
                                      // Starts from the seated pose and changes the head alone, so
                                      // the body keeps still while the passenger glances aside.
                                      Pose p = SeatedPose();
                                      p["Head"] = Turn(0.0f, 10.0f, 0.0f);
                                      return p;
                                  }()},
                                 {1.0f, SeatedPose()}}));
    c->states.push_back(Once("ExitCar", 1.5f, {{0.0f, SeatedPose()}, {0.6f, ReachPose()}, {1.0f, StandingPose()}}));
    c->defaultState = "Wave";
    c->bools.push_back({"walk", false});
    // Pedestrians walk off; the boarding and the drop-off run on by their own clock.
    for (const char* from : {"Wave", "idle1", "ExitCar"})
        c->transitions.push_back({.from = from, .to = "walk", .conditions = {{"walk", true}}, .blendSeconds = 0.2f});
    // An exitTime of 1 lets the state play to its end before it moves on. No transition leads into
    // OpenDoor or ExitCar, so code has to start them by name. OpenDoor and Sit do not react to
    // "walk", and no transition leaves the walk state.
    c->transitions.push_back({.from = "OpenDoor", .to = "Sit", .exitTime = 1.0f, .blendSeconds = 0.2f});
    c->transitions.push_back({.from = "ExitCar", .to = "idle1", .exitTime = 1.0f, .blendSeconds = 0.25f});
    // Without this pass the hand could not be steered to the door by inverse kinematics.
    c->ikPass = true;
    return c;
}

Pose PedalPose(float phase) {
    // phase 1 or -1: which foot is at the top of the crank.
    const float up = -78.0f, down = -42.0f;
    // With phase 1 the left thigh is raised to -78 with its shin bent by 95, while the right leg
    // is nearly straight at -42 and 40. The head's -18 offsets most of the spine's 22, so the
    // rider looks ahead while leaning forward.
    return {{"Hips", {engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.9f, 0.0f)}},
            {"Spine", Turn(22.0f)},
            {"Head", Turn(-18.0f)},
            {"LeftThigh", Turn(phase > 0.0f ? up : down, 0.0f, -4.0f)},
            {"RightThigh", Turn(phase > 0.0f ? down : up, 0.0f, 4.0f)},
            {"LeftShin", Turn(phase > 0.0f ? 95.0f : 40.0f)},
            {"RightShin", Turn(phase > 0.0f ? 40.0f : 95.0f)},
            {"LeftUpperArm", Turn(-62.0f, 0.0f, -8.0f)},
            {"RightUpperArm", Turn(-62.0f, 0.0f, 8.0f)},
            {"LeftForearm", Turn(-18.0f)},
            {"RightForearm", Turn(-18.0f)}};
}

std::shared_ptr<engine::AnimatorController> MakeRiderController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Rider";
    // One full turn of the crank takes 0.8 seconds, with the feet changing places at 0.4. The
    // inverse-kinematics pass is not set here; PoseRiderOnBike sets it on a copy.
    c->states.push_back(
        Looping("Pedal", 0.8f, {{0.0f, PedalPose(1.0f)}, {0.5f, PedalPose(-1.0f)}, {1.0f, PedalPose(1.0f)}}));
    return c;
}

std::shared_ptr<engine::AnimatorController> MakeDoorController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "TaxiDoor";
    // The door object is the hinge; its panel reaches back from it, so a negative yaw swings it out.
    c->states.push_back(Looping("Closed", 1.0f, {{0.0f, {{"", Turn(0.0f)}}}}));
    c->states.push_back(Looping("Open", 1.0f, {{0.0f, {{"", Turn(0.0f, -100.0f, 0.0f)}}}}));
    c->defaultState = "Closed";
    c->bools.push_back({"open", false});
    c->bools.push_back({"close", false});
    // The two bools are independent. If both stay true the door swings back and forth, so whoever
    // sets one must clear the other.
    c->transitions.push_back({.from = "Closed", .to = "Open", .conditions = {{"open", true}}, .blendSeconds = 0.6f});
    c->transitions.push_back({.from = "Open", .to = "Closed", .conditions = {{"close", true}}, .blendSeconds = 0.6f});
    return c;
}

}  // namespace

engine::AnimatorControllerRef CustomerController() {
    static const engine::AnimatorControllerRef controller = MakeCustomerController();
    return controller;
}

engine::AnimatorControllerRef RiderController() {
    static const engine::AnimatorControllerRef controller = MakeRiderController();
    return controller;
}

engine::AnimatorControllerRef DoorController() {
    static const engine::AnimatorControllerRef controller = MakeDoorController();
    return controller;
}

}  // namespace content
