#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// The vehicle's pick-up controller volume: follows the vehicle, spawns a customer at
// each pick-up zone it meets and removes the zone's customer when it leaves.
class PointsController : public engine::Behaviour {
public:
    static constexpr int kLayer = 25;

    engine::Ref<engine::SceneObject> carTrans;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void OnEnable() override;
};

}  // namespace game
