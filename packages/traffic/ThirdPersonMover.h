#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Glm.h"
#include "engine/nav/NavMeshAgent.h"

namespace packages::traffic {

// The third-person character mover of a pedestrian: plays the walk animation while the
// character moves.
class ThirdPersonMover : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;    // none: the one on this object or below
    engine::Ref<engine::NavMeshAgent> agent;   // none: the agent on the same object
    float walkThreshold = 0.1f;                // metres per second

    void Update() override {
        if (!animator) animator = Object().GetComponentInChildren<engine::Animator>(true);
        if (!agent) agent = GetComponent<engine::NavMeshAgent>();
        if (!animator || !agent) return;
        animator->SetBool("walk", glm::length(agent->Velocity()) > walkThreshold);
    }
};

}  // namespace packages::traffic
