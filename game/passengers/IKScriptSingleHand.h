#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace game {

// Puts one of the customer's hands on a point (the door handle) while active.
class IKScriptSingleHand : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> rightPoint;
    engine::Ref<engine::SceneObject> leftpoint;
    engine::Ref<engine::Animator> animator;
    bool ikActive = false;
    bool isLeft = false;

    // While active, pins the chosen hand to its point at full weight.
    void OnInverseKinematics(int layer) override;
};

}  // namespace game
