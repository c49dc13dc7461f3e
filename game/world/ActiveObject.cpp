/*
 * Switches an object's second child on or off by its distance from the ride camera, tested every
 * frame.
 */
#include "game/world/ActiveObject.h"

#include "engine/core/SceneObject.h"
#include "game/ride/GamePlayScript.h"

namespace game {

void ActiveObject::Start() {
    // Indices start at 0; with fewer than two children, Start leaves the reference as it was.
    if (ObjectTransform().ChildCount() > 1) child = ObjectTransform().Child(1).Object();
}

void ActiveObject::Update() {
    GamePlayScript* ride = GamePlayScript::_instance.Get();
    if (!child || !ride || !ride->Cam) return;
    const float distance = glm::distance(ObjectTransform().Position(), ride->Cam->transform.Position());
    child->SetActive(distance < static_cast<float>(ride->Distance));
}

}  // namespace game
