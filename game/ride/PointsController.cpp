/*
 * Keeps a trigger volume on the selected vehicle and fills pick-up zones with customers as the
 * volume reaches them. Update copies the vehicle's pose, the enter handler puts a random customer
 * in a zone that has none, and the exit handler destroys that customer. The zone's FinalPoint
 * carries the customer from one handler to the other.
 */
#include "game/ride/PointsController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/ride/FinalPoint.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"

namespace game {

namespace {
// Only the first nine customer templates wait at pick-up zones.
constexpr int kZoneTemplates = 9;
}  // namespace

void PointsController::OnEnable() {
    Object().SetTag("PickController");
    Object().SetLayer(kLayer);
}

void PointsController::Update() {
    if (!SpawnHandler::Selected_Taxi) return;
    const engine::Transform& vehicle = SpawnHandler::Selected_Taxi->transform;
    ObjectTransform().SetPosition(vehicle.Position());
    ObjectTransform().SetRotation(vehicle.Rotation());
}

void PointsController::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& zone = other.Object();
    if (!zone.CompareTag("FinalPositionPath")) return;
    auto* point = zone.GetComponent<FinalPoint>();
    // A zone that still holds a customer is left alone, so a repeated enter doesn't stack a second
    // one on it.
    if (!point || point->CurrentCustomer) return;
    SpawnHandler* spawner = SpawnHandler::instance.Get();
    if (!spawner || static_cast<int>(spawner->characters.size()) < kZoneTemplates) {
        engine::Log::Error("spawn", "fewer than nine customer templates");
        return;
    }
    const int index = engine::Runtime::Current().random.Range(0, kZoneTemplates);
    // An empty template slot leaves the zone without a customer; the next enter draws again.
    if (!spawner->characters[index]) return;
    engine::SceneObject& customer =
        spawner->characters[index].Instantiate(zone.transform.Position(), zone.transform.Rotation());
    point->CurrentCustomer = customer;
    if (GamePlayScript::_instance) GamePlayScript::_instance->customersList.emplace_back(customer);
}

void PointsController::OnTriggerExit(engine::Collider& other) {
    engine::SceneObject& zone = other.Object();
    if (!zone.CompareTag("FinalPositionPath")) return;
    auto* point = zone.GetComponent<FinalPoint>();
    if (point && point->CurrentCustomer) engine::SceneObject::Destroy(*point->CurrentCustomer);
}

}  // namespace game
