/*
 * Looks up the vehicle once at creation, then passes it fresh axis readings each frame.
 */
#include "game/vehicle/CarControl.h"

#include "engine/core/Runtime.h"
#include "packages/traffic/TrafficVehicle.h"

namespace game {

void CarControl::OnCreate() { m_Car = GetComponent<packages::traffic::TrafficVehicle>(); }

void CarControl::Update() {
    if (!m_Car) return;
    const engine::Input& in = engine::Runtime::Current().input;
    const float h = in.GetAxis("Horizontal");
    const float v = in.GetAxis("Vertical");
    const float handbrake = in.GetAxis("Jump");
    // Vertical at -1 arrives as -1 for the accelerator and 1 for the brake.
    m_Car->Move(v, -v, handbrake, h);
}

}  // namespace game
