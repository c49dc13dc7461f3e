/*
 * Switches Path on when a collider tagged "PickController" enters the trigger and off when one
 * leaves; other colliders are ignored.
 */
#include "game/ride/ActivePathObject.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace game {

void ActivePathObject::OnTriggerEnter(engine::Collider& other) {
    if (other.Object().CompareTag("PickController") && Path) Path->SetActive(true);
}

void ActivePathObject::OnTriggerExit(engine::Collider& other) {
    if (other.Object().CompareTag("PickController") && Path) Path->SetActive(false);
}

}  // namespace game
