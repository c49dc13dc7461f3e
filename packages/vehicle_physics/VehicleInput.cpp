/*
 * Answers gas, brake and steering on request by combining one control set with the global steering
 * mode. The pedals ignore the mode; with no control set they read 0, while tilt and a given wheel
 * value still steer.
 */
#include "packages/vehicle_physics/VehicleInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "packages/vehicle_physics/MobileButtons.h"
#include "packages/vehicle_physics/VehicleSettings.h"

namespace packages::vehicle_physics {

namespace {
// Keeps the sign of the stronger input: 0.3 and -0.8 give -0.8, and a tie keeps the first.
float Larger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }
}  // namespace

void VehicleInput::SetSteerInput(float input) { steerInput_ = std::clamp(input, -1.0f, 1.0f); }

const MobileButtons* VehicleInput::Buttons() const {
    return buttons ? buttons.Get() : MobileButtons::instance.Get();
}

float VehicleInput::Gas() const {
    const MobileButtons* b = Buttons();
    return b ? b->Gas() : 0.0f;
}

float VehicleInput::Brake() const {
    const MobileButtons* b = Buttons();
    return b ? b->Brake() : 0.0f;
}

float VehicleInput::Steer() const {
    const MobileButtons* b = Buttons();
    switch (VehicleSettings::mobileController) {
        case MobileController::TouchScreen:
            return b ? std::clamp(b->ButtonSteer(), -1.0f, 1.0f) : 0.0f;
        case MobileController::SteeringWheel:
            return Larger(steerInput_, b ? b->WheelSteer() : 0.0f);
        case MobileController::Gyro: {
            const float tilt = engine::Runtime::Current().input.Acceleration().x;
            // At the default sensitivity of 2, a tilt of 0.25 steers 0.5, and 0.5 or more is full
            // lock.
            return std::clamp(tilt * gyroSensitivity, -1.0f, 1.0f);
        }
        case MobileController::Joystick:
            break;
    }
    return 0.0f;
}

}  // namespace packages::vehicle_physics
