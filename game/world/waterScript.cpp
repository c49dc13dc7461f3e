/*
 * Ends the ride through the gameplay singleton when a player-tagged object enters; without that
 * singleton, entering does nothing.
 */
#include "game/world/waterScript.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/ride/GamePlayScript.h"

namespace game {

void waterScript::OnTriggerEnter(engine::Collider& other) {
    if (other.Object().CompareTag("Player") && GamePlayScript::_instance) GamePlayScript::_instance->ShowGameOver();
}

}  // namespace game
