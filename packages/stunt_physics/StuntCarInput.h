#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace packages::vehicle_physics {
class VehicleInput;
}

namespace packages::stunt_physics {

class StuntCarController;

// The player's input of a stunt car: each frame it fills the controller on its object from the
// engine's axes ("Vertical" forward is throttle, backward brakes and then reverses, "Horizontal"
// steers, "Jump" is the handbrake; keys and gamepads alike) and from the vehicle-physics
// package's on-screen controls (its VehicleInput on the same object, in the mobile-controller
// mode chosen); of each amount the larger magnitude wins.
class StuntCarInput : public engine::Behaviour {
public:
    // While false the controller's inputs stay as the game set them.
    bool readInput = true;
    // The on-screen controls; empty: the VehicleInput on the same object, if any.
    engine::Ref<vehicle_physics::VehicleInput> mobileInput;

    void Update() override;

protected:
    void OnCreate() override;
    // Whatever the player was holding must not stay held on the car.
    void OnDisable() override;

private:
    engine::Ref<StuntCarController> controller_;
};

}  // namespace packages::stunt_physics
