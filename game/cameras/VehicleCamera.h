#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace game {

// A chase camera with switchable fixed views, a key that rights the vehicle (G) and one that
// restarts the level (R).
class VehicleCamera : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> target;
    float smooth = 0.3f;    // seconds
    float distance = 5.0f;  // metres behind the vehicle
    float height = 1.0f;    // metres above it
    float Angle = 20.0f;    // extra downward pitch, degrees
    std::vector<engine::Ref<engine::SceneObject>> cameraSwitchView;
    engine::LayerMask lineOfSightMask = 0;
    float yVelocity = 0.0f;
    float xVelocity = 0.0f;
    int Switch = 0;  // 0: chase view; k: fixed view k - 1
    float restTime = 0.0f;

    static constexpr float kRightingForce = 500000.0f;
    static constexpr float kRightingCooldown = 2.0f;  // seconds

    // The next view: chase, then each fixed view, then chase again.
    void CameraSwitch();
    // Rights the vehicle, at most once every 2 s.
    void RestCar();

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Rigidbody> body_;
};

}  // namespace game
