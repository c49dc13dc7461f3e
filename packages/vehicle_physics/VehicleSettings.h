#pragma once

namespace packages::vehicle_physics {

// How the package's mobile controls steer; compared as numbers.
enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };

// The package's settings, one set for the whole run.
class VehicleSettings {
public:
    inline static MobileController mobileController = MobileController::TouchScreen;
};

}  // namespace packages::vehicle_physics
