#include "game/world/SignalCrossing.h"

#include "engine/physics/Collider.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/PlayerTriggerHandler.h"

namespace game {

void SignalCrossing::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    // The vehicle has several solid colliders; only its first one in counts as the crossing.
    if (playerInside_++ > 0) return;
    GamePlayScript* ride = GamePlayScript::_instance.Get();
    if (!ride) return;
    ClientRequirement* requirement = GamePlayScript::clientRequirement.Get();
    if (PlayerTriggerHandler::pickCustomer && requirement && requirement->redlightPanelty)
        ride->SignaleCrossedwithPanelty();
    else
        ride->SignaleCrossed();
}

void SignalCrossing::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag("Player") && playerInside_ > 0) --playerInside_;
}

void SignalCrossing::OnDisable() {
    // Switched off on yellow: no exits come, and a new red over the vehicle reports new enters.
    playerInside_ = 0;
}

}  // namespace game
