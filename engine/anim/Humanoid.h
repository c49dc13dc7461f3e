#pragma once

#include <string>

#include "engine/math/Glm.h"

namespace engine {

class SceneObject;

// The four limb ends that inverse kinematics can pull; the values index arrays.
enum class AvatarIKGoal { LeftHand = 0, RightHand = 1, LeftFoot = 2, RightFoot = 3 };

// One limb of two bones: the upper joint (shoulder or hip), the middle one (elbow or knee)
// and the end (hand or foot), by joint name.
struct LimbJoints {
    std::string upper{};
    std::string middle{};
    std::string end{};
    // Which way the middle joint bends, in the animated object's own space, used when the
    // limb is straight: elbows go back (-Z), knees go forward (+Z).
    Vec3 bendHint{0.0f, 0.0f, 1.0f};
};

// The joint names of a humanoid, indexed by AvatarIKGoal for the limbs.
struct HumanoidJoints {
    LimbJoints leftArm{"LeftUpperArm", "LeftForearm", "LeftHand", Vec3(0.0f, 0.0f, -1.0f)};
    LimbJoints rightArm{"RightUpperArm", "RightForearm", "RightHand", Vec3(0.0f, 0.0f, -1.0f)};
    LimbJoints leftLeg{"LeftThigh", "LeftShin", "LeftFoot", Vec3(0.0f, 0.0f, 1.0f)};
    LimbJoints rightLeg{"RightThigh", "RightShin", "RightFoot", Vec3(0.0f, 0.0f, 1.0f)};
    std::string head = "Head";  // turned by the look-at goal; empty for none

    const LimbJoints& Limb(AvatarIKGoal goal) const;
};

// Sizes of the minimal skeleton, metres; every one more than 0.
struct HumanoidSkeletonDesc {
    HumanoidJoints joints{};
    float hipHeight = 0.9f;      // hips above the root
    float spineLength = 0.5f;    // hips to the shoulders
    float neckLength = 0.2f;     // shoulders to the head
    float shoulderHalfWidth = 0.2f;
    float hipHalfWidth = 0.1f;
    float upperArmLength = 0.3f;
    float forearmLength = 0.28f;
    float thighLength = 0.45f;
    float shinLength = 0.43f;
};

// Adds joint objects under `root`: "Hips" > "Spine" > head and arms, and the legs under the
// hips, standing along +Y and facing +Z with arms and legs hanging straight down, rest
// rotations identity, left on -X. No meshes: content dresses the joints. False (and one log
// line, nothing built) when a size is not more than 0.
bool BuildHumanoidSkeleton(SceneObject& root, const HumanoidSkeletonDesc& desc = {});

}  // namespace engine
