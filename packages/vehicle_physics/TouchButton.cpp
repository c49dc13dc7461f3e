/*
 * Turns presses into an amount of 0 or 1; disabling clears it too, so a hidden button cannot stay
 * held.
 */
#include "packages/vehicle_physics/TouchButton.h"

namespace packages::vehicle_physics {

void TouchButton::OnPointerDown(const engine::PointerEventData&) {
    pressing = true;
    input = 1.0f;
}

void TouchButton::OnPointerUp(const engine::PointerEventData&) {
    pressing = false;
    input = 0.0f;
}

void TouchButton::OnDisable() {
    pressing = false;
    input = 0.0f;
}

}  // namespace packages::vehicle_physics
