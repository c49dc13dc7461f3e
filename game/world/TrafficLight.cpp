/*
 * Mirrors a traffic node's mode on lamp objects. Two loops share the faraway flag: a distance
 * check that reschedules itself and darkens the lamps when the player is far, and the per-frame
 * update, which sets the lamps from the node while the flag is clear.
 */
#include "game/world/TrafficLight.h"

#include <optional>

#include "engine/core/SceneObject.h"
#include "packages/traffic/Node.h"
#include "packages/traffic/TrafficManager.h"

namespace game {

namespace {
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void TrafficLight::Start() {
    // Looked up only here; while it is empty, Update changes no lamp.
    nodeComponent = currentNode ? currentNode->GetComponent<packages::traffic::Node>() : nullptr;
    count = 0;
    nextframe = 2;
    faraway = false;
    // The first check comes a full interval later, so until then the lamps follow the node at
    // whatever distance.
    Invoke([this] { CheckDistance(); }, kCheckInterval, "CheckDistance");
}

void TrafficLight::CheckDistance() {
    packages::traffic::TrafficManager* manager = packages::traffic::TrafficManager::instance.Get();
    const std::optional<engine::Vec3> player = manager ? manager->PlayerPosition() : std::nullopt;
    // Without a player to measure against the light keeps its state until there is one.
    if (player && currentNode) {
        if (glm::distance(*player, currentNode->transform.Position()) > kFarDistance) {
            SetActive(redLight, false);
            SetActive(yellowLight, false);
            SetActive(greenLight, false);
            faraway = true;
        } else {
            // This only lifts the block; the lamps return at Update's next refresh.
            faraway = false;
        }
    }
    // Rearmed on every path, also without a player, or the checks would stop.
    Invoke([this] { CheckDistance(); }, kCheckInterval, "CheckDistance");
}

void TrafficLight::Update() {
    if (faraway) return;
    ++count;
    // With nextframe at 2, counts 1 and 2 return here and 3 goes on.
    if (count <= nextframe) return;
    count = 0;
    if (!nodeComponent) return;
    switch (nodeComponent->trafficMode) {
        case packages::traffic::TrafficMode::Go:
            SetActive(greenLight, true);
            SetActive(yellowLight, false);
            SetActive(redLight, false);
            SetActive(SignalCube, false);
            break;
        case packages::traffic::TrafficMode::Wait:
            SetActive(greenLight, false);
            SetActive(yellowLight, true);
            SetActive(redLight, false);
            break;
        case packages::traffic::TrafficMode::Stop:
            SetActive(greenLight, false);
            SetActive(yellowLight, false);
            SetActive(redLight, true);
            SetActive(SignalCube, true);
            break;
        // In other modes the lamps stay as they were.
        default:
            break;
    }
}

}  // namespace game
