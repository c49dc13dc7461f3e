#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class VehicleNitro1;

// The stunt vehicle's trigger handler: coins, checkpoints, the pick-up box and the fall-off
// planes become calls of the level's controller. The first fall offers a second chance, the
// second the video revive, and a fall after a revive ends the level.
class CarScript : public engine::Behaviour {
public:
    static constexpr float kPlaneBackSeconds = 1.0f;
    static constexpr float kCoinBurstSeconds = 2.0f;

    engine::Ref<engine::SceneObject> BrakeLights;
    engine::Ref<VehicleNitro1> vehicleNitro;
    bool finishFirstTime = false;
    bool VideoTime = false;
    bool finishLastTime = false;
    engine::Ref<engine::SceneObject> CoinsParticles;

    void ResetVideoStatus() { VideoTime = true; }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnContactBegin(const engine::Contact& contact) override;

private:
    void FallOff(engine::SceneObject& plane);
};

}  // namespace game
