#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Rigidbody;
class SceneObject;
class Slider;
}  // namespace engine

namespace game {

// Steering of a flying stunt vehicle: the horizontal axis turns it about its vertical axis,
// a throttle slider sets the gas, and after a flight it watches for the ground below.
class CarController : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> _rig;
    float xRotSpeed = 50.0f;  // degrees per second at full horizontal input
    float hAxis = 0.0f;       // this frame's horizontal input, -1 to 1
    float gasThrottle = 0.0f;
    engine::Ref<engine::Slider> slider;  // none: no throttle slider
    bool isEndFly = false;
    engine::RaycastHit hit;
    engine::LayerMask layer = 0;  // what counts as ground
    // The wings folded away once a flight has ended; none: nothing to fold.
    engine::Ref<engine::SceneObject> wings;

    // gasThrottle = the slider's value.
    void GasPedal(const engine::Slider& gas);
    // A flight is ending: from now on it watches for the ground, and 2 s of game time later
    // the wings fold.
    void EndFly();
    // Hides the wings, if there are any.
    void OffWings();

    void Start() override;
    void Update() override;
};

}  // namespace game
