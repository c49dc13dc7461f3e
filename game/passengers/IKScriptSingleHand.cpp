/*
 * Draws one hand of an animated figure onto a scene object while ikActive is set; isLeft picks the
 * hand and its point together, and the point is read on each call, so a moving one is followed.
 */
#include "game/passengers/IKScriptSingleHand.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/SceneObject.h"

namespace game {

void IKScriptSingleHand::OnInverseKinematics(int /*layer*/) {
    if (!animator || !ikActive) return;
    const engine::AvatarIKGoal goal = isLeft ? engine::AvatarIKGoal::LeftHand : engine::AvatarIKGoal::RightHand;
    const engine::Ref<engine::SceneObject>& point = isLeft ? leftpoint : rightPoint;
    animator->SetIKPositionWeight(goal, 1.0f);
    animator->SetIKRotationWeight(goal, 1.0f);
    if (!point) return;
    animator->SetIKPosition(goal, point->transform.Position());
    animator->SetIKRotation(goal, point->transform.Rotation());
}

}  // namespace game
