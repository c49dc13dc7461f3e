#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {
namespace {

constexpr float kMinBone = 1e-4f;

float AngleBetween(Vec3 a, Vec3 b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

// The shortest turn taking direction `from` onto `to`; identity for a zero vector.
Quat FromTo(Vec3 from, Vec3 to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-9f || lt < 1e-9f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::rotation(from / lf, to / lt);
}

}  // namespace

void SolveTwoBone(Transform& upper, Transform& middle, Transform& end, Vec3 goal, Vec3 bendHint) {
    const Vec3 a = upper.Position(), b = middle.Position(), c = end.Position();
    const float upperLength = glm::length(b - a), lowerLength = glm::length(c - b);
    if (upperLength < kMinBone || lowerLength < kMinBone || !std::isfinite(glm::length(goal))) return;

    // First the elbow or knee sets the distance from the upper joint to the end, by the law of cosines.
    const float reach = std::clamp(glm::length(goal - a), std::abs(upperLength - lowerLength) + kMinBone,
                                   upperLength + lowerLength);
    const float cosWanted = (upperLength * upperLength + lowerLength * lowerLength - reach * reach) /
                            (2.0f * upperLength * lowerLength);
    const float wanted = std::acos(std::clamp(cosWanted, -1.0f, 1.0f));
    const float present = AngleBetween(a - b, c - b);

    Vec3 axis = glm::cross(a - b, c - b);
    // A straight or nearly straight limb has no plane of its own; the hint gives it one.
    if (glm::length(axis) < 1e-3f * upperLength * lowerLength) axis = glm::cross(bendHint, a - b);
    if (glm::length(axis) < 1e-9f) {
        // The hint runs along the bone: any plane through the bone will do.
        const Vec3 bone = glm::normalize(a - b);
        axis = glm::cross(bone, std::abs(bone.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    }
    axis = glm::normalize(axis);
    middle.SetRotation(glm::angleAxis(wanted - present, axis) * middle.Rotation());

    // Then the upper joint swings the limb onto the goal.
    const Vec3 reached = end.Position();
    upper.SetRotation(FromTo(reached - a, goal - a) * upper.Rotation());
}

void TurnToward(Transform& joint, Vec3 target, float weight) {
    const Vec3 toTarget = target - joint.Position();
    if (weight <= 0.0f || glm::length(toTarget) < 1e-6f) return;
    const Quat turn = FromTo(joint.Forward(), toTarget);
    joint.SetRotation(glm::slerp(Quat(1.0f, 0.0f, 0.0f, 0.0f), turn, std::min(weight, 1.0f)) * joint.Rotation());
}

}  // namespace engine
