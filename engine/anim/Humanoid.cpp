/*
 * Turns a set of sizes and joint names into a tree of scene objects, and finds the names of one
 * limb for an IK goal. The sizes are all checked before the first joint is made, so a refused call
 * leaves the root as it was. Each joint is placed relative to its parent, so turning one carries
 * everything below it.
 */
#include "engine/anim/Humanoid.h"

#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

// RightFoot shares the last return, so a value outside the enum also yields the right leg. The
// reference points into this object and lives no longer than it.
const LimbJoints& HumanoidJoints::Limb(AvatarIKGoal goal) const {
    switch (goal) {
        case AvatarIKGoal::LeftHand: return leftArm;
        case AvatarIKGoal::RightHand: return rightArm;
        case AvatarIKGoal::LeftFoot: return leftLeg;
        case AvatarIKGoal::RightFoot: break;
    }
    return rightLeg;
}

namespace {
SceneObject& Joint(SceneObject& parent, const std::string& name, Vec3 localPosition) {
    SceneObject& joint = parent.CreateChild(name);
    joint.transform.SetLocalPosition(localPosition);
    return joint;
}

void Limb(SceneObject& parent, const LimbJoints& names, Vec3 at, float upperLength, float lowerLength) {
    SceneObject& upper = Joint(parent, names.upper, at);
    SceneObject& middle = Joint(upper, names.middle, Vec3(0.0f, -upperLength, 0.0f));
    Joint(middle, names.end, Vec3(0.0f, -lowerLength, 0.0f));
}
}  // namespace

bool BuildHumanoidSkeleton(SceneObject& root, const HumanoidSkeletonDesc& d) {
    for (float size : {d.hipHeight, d.spineLength, d.neckLength, d.shoulderHalfWidth, d.hipHalfWidth,
                       d.upperArmLength, d.forearmLength, d.thighLength, d.shinLength}) {
        // Written as a negation so that NaN, which fails each comparison, is refused too.
        if (!(size > 0.0f)) {
            Log::Error("anim", "humanoid skeleton for \"" + root.Path() + "\" has a size that is not more than 0");
            return false;
        }
    }
    const HumanoidJoints& n = d.joints;
    // With the default sizes the hips stand at 0.9, the shoulders at 1.4, the head at 1.6 and the
    // feet at 0.9 - 0.45 - 0.43 = 0.02 above the root.
    SceneObject& hips = Joint(root, "Hips", Vec3(0.0f, d.hipHeight, 0.0f));
    SceneObject& spine = Joint(hips, "Spine", Vec3(0.0f));
    if (!n.head.empty()) Joint(spine, n.head, Vec3(0.0f, d.spineLength + d.neckLength, 0.0f));
    Limb(spine, n.leftArm, Vec3(-d.shoulderHalfWidth, d.spineLength, 0.0f), d.upperArmLength, d.forearmLength);
    Limb(spine, n.rightArm, Vec3(d.shoulderHalfWidth, d.spineLength, 0.0f), d.upperArmLength, d.forearmLength);
    Limb(hips, n.leftLeg, Vec3(-d.hipHalfWidth, 0.0f, 0.0f), d.thighLength, d.shinLength);
    Limb(hips, n.rightLeg, Vec3(d.hipHalfWidth, 0.0f, 0.0f), d.thighLength, d.shinLength);
    return true;
}

}  // namespace engine
