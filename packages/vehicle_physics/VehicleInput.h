#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace packages::vehicle_physics {

class MobileButtons;

// A vehicle's input from the package's mobile controls, chosen by the global mobile-controller
// mode: the gas and brake slots always pedal and brake; the touch screen steers with the
// left and right slots, the steering wheel with the wheel (the slot's or the value handed in
// through SetSteerInput), the gyroscope with the phone's sideways tilt. Joystick: no steering.
class VehicleInput : public engine::Behaviour {
public:
    // The control set read; empty: MobileButtons::instance.
    engine::Ref<MobileButtons> buttons;
    // Steering per g of sideways tilt (the engine's acceleration x), above 0.
    float gyroSensitivity = 2.0f;

    // A wheel's steering value, -1 to 1 (clamped); used while the mode is the steering wheel.
    void SetSteerInput(float input);
    float SteerInputGiven() const { return steerInput_; }

    // The amounts now.
    float Gas() const;    // 0 to 1
    float Brake() const;  // 0 to 1
    float Steer() const;  // -1 to 1, positive right

private:
    const MobileButtons* Buttons() const;
    float steerInput_ = 0.0f;
};

}  // namespace packages::vehicle_physics
