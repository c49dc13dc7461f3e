#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace packages::traffic {
class TrafficVehicle;
}

namespace game {

// Drives the traffic package's car on its object from the keyboard axes each frame:
// "Vertical" accelerates (and, negative, brakes), "Horizontal" steers, "Jump" hand-brakes.
class CarControl : public engine::Behaviour {
public:
    engine::Ref<packages::traffic::TrafficVehicle> m_Car;

    void Update() override;

protected:
    void OnCreate() override;
};

}  // namespace game
