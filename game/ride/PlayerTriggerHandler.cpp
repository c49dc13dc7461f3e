#include "game/ride/PlayerTriggerHandler.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/passengers/CustomerData.h"
#include "game/ride/CarPoints.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/SpawnHandler.h"

namespace game {

void PlayerTriggerHandler::PlayerDie() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    if (rb) rb->SetKinematic(false);
    isAddFair = false;
    if (carpoints && carpoints->mapPath) carpoints->mapPath->SetEnabled(false);
    pickCustomer = false;
    if (navPlane) navPlane->SetActive(false);
    engine::Ref<engine::SceneObject> door = doorPosition;
    if (!door && carpoints) door = carpoints->DoorPosition;
    if (door) door->SetActive(false);
    if (_customerData) _customerData->move = false;
    Invoke(
        [this] {
            if (carpoints && carpoints->PointsController) carpoints->PointsController->SetActive(true);
        },
        2.0f, "PointsController");
    engine::Log::Info("ride", "Player Die Before Sit");
}

void PlayerTriggerHandler::HideNavPlane() {
    if (!SpawnHandler::Selected_Taxi) return;
    auto* handler = SpawnHandler::Selected_Taxi->GetComponentInChildren<PlayerTriggerHandler>(true);
    if (handler && handler->navPlane) handler->navPlane->SetActive(false);
}

}  // namespace game
