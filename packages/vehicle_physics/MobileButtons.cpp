/*
 * Reads the on-screen controls on demand and stores no amounts itself, so each call reflects what
 * the buttons and wheel hold at that moment.
 */
#include "packages/vehicle_physics/MobileButtons.h"

#include "packages/vehicle_physics/SteeringWheel.h"
#include "packages/vehicle_physics/TouchButton.h"

namespace packages::vehicle_physics {

namespace {
float Held(const engine::Ref<TouchButton>& button) {
    const TouchButton* b = button.Get();
    return b && b->IsActiveAndEnabled() ? b->input : 0.0f;
}
}  // namespace

void MobileButtons::OnCreate() {
    if (!instance) instance = this;
}

void MobileButtons::OnDestroy() {
    // Only the registered set clears the slot, so destroying a duplicate leaves the first one in
    // place.
    if (instance.Get() == this) instance.Reset();
}

float MobileButtons::Gas() const { return Held(gasButton); }

float MobileButtons::Brake() const { return Held(brakeButton); }

// Both held cancel out: 1 - 1 = 0.
float MobileButtons::ButtonSteer() const { return Held(rightButton) - Held(leftButton); }

float MobileButtons::WheelSteer() const {
    const SteeringWheel* w = steeringWheel.Get();
    return w && w->IsActiveAndEnabled() ? w->input : 0.0f;
}

}  // namespace packages::vehicle_physics
