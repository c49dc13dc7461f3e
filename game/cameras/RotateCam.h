#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// An orbiting camera turned by the pointer axes and zoomed by the scroll wheel; with no
// horizontal input it spins on its own at `xSpeed` degrees per second. It moves every
// physics step.
class RotateCam : public engine::Behaviour {
public:
    float x = 0.0f;     // orbit yaw, degrees
    float y = 0.0f;     // orbit pitch, degrees
    float dist = 0.0f;  // smoothed distance, metres
    engine::Ref<engine::SceneObject> target;
    float distance = 10.0f;  // wanted distance, metres
    float xSpeed = 5.0f;
    float ySpeed = 2.5f;
    float distSpeed = 10.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float distMinLimit = 5.0f;
    float distMaxLimit = 50.0f;
    float orbitDamping = 4.0f;
    float distDamping = 4.0f;

    void Start() override;
    void FixedUpdate() override;

protected:
    void OnCreate() override;

private:
    void WrapPitch();
};

}  // namespace game
