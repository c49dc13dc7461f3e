/*
 * Copies a panel's own touch controls into a control set each time the panel is enabled, so later
 * panels overwrite the slots they fill.
 */
#include "game/vehicle/SetControls.h"

#include "packages/vehicle_physics/MobileButtons.h"
#include "packages/vehicle_physics/SteeringWheel.h"
#include "packages/vehicle_physics/TouchButton.h"

namespace game {

void SetControls::OnEnable() {
    packages::vehicle_physics::MobileButtons* set =
        mobileButtons ? mobileButtons.Get() : packages::vehicle_physics::MobileButtons::instance.Get();
    // With neither a linked set nor an instance, nothing is handed over.
    if (!set) return;
    if (gasButton) set->gasButton = gasButton;
    if (brakeButton) set->brakeButton = brakeButton;
    if (rightButton) set->rightButton = rightButton;
    if (leftButton) set->leftButton = leftButton;
    if (steeringWheel) set->steeringWheel = steeringWheel;
}

}  // namespace game
