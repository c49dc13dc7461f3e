#pragma once

#include "engine/core/Behaviour.h"

namespace packages::traffic {

// What drives a traffic vehicle.
enum class VehicleStatus { EmptyOff = 0, EmptyOn = 1, AI = 2, Player = 3, ChasePlayer = 4 };

// The controller of a traffic car or traffic bicycle: follows its nodes while `status`
// is AI, or takes Move() from a driver.
class TrafficVehicle : public engine::Behaviour {
public:
    VehicleStatus status = VehicleStatus::AI;

    // Drives the vehicle for this frame: accel and footbrake 0 to 1, handbrake 0 to 1,
    // steering -1 (full left) to 1 (full right); out-of-range values are clamped.
    void Move(float accel, float footbrake, float handbrake, float steering);
};

}  // namespace packages::traffic
