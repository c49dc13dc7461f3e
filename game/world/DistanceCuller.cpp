/*
 * Deactivates a root object too far from the player, using a check that reschedules itself, and
 * reports to the traffic manager when disabled.
 */
#include "game/world/DistanceCuller.h"

#include "engine/core/SceneObject.h"
#include "packages/traffic/TrafficManager.h"

namespace game {

void DistanceCuller::Start() { Check(); }

void DistanceCuller::Check() {
    packages::traffic::TrafficManager* manager = packages::traffic::TrafficManager::instance.Get();
    const std::optional<engine::Vec3> player = manager ? manager->PlayerPosition() : std::nullopt;
    // No player to measure against ends the checks.
    if (!player) return;
    // Automatic and static objects are left active, but their checks still go on.
    if (!isAuto && !isStaticMan && myRoot &&
        glm::distance(ObjectTransform().Position(), *player) > clearDistance)
        myRoot->SetActive(false);
    Invoke([this] { Check(); }, kCheckInterval, "Check");
}

void DistanceCuller::OnDisable() {
    packages::traffic::TrafficManager* manager = packages::traffic::TrafficManager::instance.Get();
    if (!manager) return;
    // The flags are tested separately, so with both set both removals are reported.
    if (human) manager->RemovePedestrian();
    if (vehicle) manager->RemoveVehicle();
}

}  // namespace game
