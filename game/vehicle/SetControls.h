#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace packages::vehicle_physics {
class MobileButtons;
class SteeringWheel;
class TouchButton;
}  // namespace packages::vehicle_physics

namespace game {

// On a control panel: when shown, hands its own controls to the vehicle-physics package's
// control set, slot by slot; an absent control leaves its slot as it was.
class SetControls : public engine::Behaviour {
public:
    // The control set; empty: the package's instance.
    engine::Ref<packages::vehicle_physics::MobileButtons> mobileButtons;
    engine::Ref<packages::vehicle_physics::TouchButton> gasButton;
    engine::Ref<packages::vehicle_physics::TouchButton> brakeButton;
    engine::Ref<packages::vehicle_physics::TouchButton> leftButton;
    engine::Ref<packages::vehicle_physics::TouchButton> rightButton;
    engine::Ref<packages::vehicle_physics::SteeringWheel> steeringWheel;

protected:
    void OnEnable() override;
};

}  // namespace game
