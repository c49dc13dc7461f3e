/*
 * Each frame turns the engine's axes and the optional on-screen controls into the throttle, brake,
 * steering and handbrake fields of the car controller. OnCreate looks up both partners, Update
 * overwrites all four fields while readInput is set, and OnDisable zeroes them.
 */
#include "packages/stunt_physics/StuntCarInput.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "packages/stunt_physics/StuntCarController.h"
#include "packages/vehicle_physics/VehicleInput.h"

namespace packages::stunt_physics {

namespace {
// Compares magnitudes but returns the signed value, so -0.8 beats 0.5; on a tie the first argument
// wins.
float Larger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }
}  // namespace

void StuntCarInput::OnCreate() {
    controller_ = GetComponent<StuntCarController>();
    if (!mobileInput) mobileInput = GetComponent<vehicle_physics::VehicleInput>();
}

void StuntCarInput::OnDisable() {
    if (StuntCarController* car = controller_.Get()) {
        car->throttleInput = car->brakeInput = car->steerInput = 0.0f;
        car->handbrake = false;
    }
}

void StuntCarInput::Update() {
    StuntCarController* car = controller_.Get();
    if (!car || !readInput) return;
    const engine::Input& input = engine::Runtime::Current().input;
    const float vertical = input.GetAxis("Vertical");
    // One signed axis becomes two amounts of 0 or more: -0.6 gives throttle 0 and brake 0.6.
    float throttle = vertical > 0.0f ? vertical : 0.0f;
    float brake = vertical < 0.0f ? -vertical : 0.0f;
    float steer = input.GetAxis("Horizontal");
    if (const vehicle_physics::VehicleInput* mobile = mobileInput.Get(); mobile && mobile->IsActiveAndEnabled()) {
        throttle = Larger(throttle, mobile->Gas());
        brake = Larger(brake, mobile->Brake());
        steer = Larger(steer, mobile->Steer());
    }
    car->throttleInput = throttle;
    car->brakeInput = brake;
    car->steerInput = steer;
    car->handbrake = input.GetAxis("Jump") > 0.5f;
}

}  // namespace packages::stunt_physics
