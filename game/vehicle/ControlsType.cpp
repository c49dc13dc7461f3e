/*
 * Applies the player's control type: its panel is shown, the others are hidden, and the vehicle
 * package's input mode is set to match. Enabling the component applies the stored type, while
 * selectControls stores a new one first, so the next enabling finds it.
 */
#include "game/vehicle/ControlsType.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "game/persistence/DatabaseManager.h"
#include "packages/vehicle_physics/VehicleSettings.h"

namespace game {

namespace {

int StoredControlType() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetControlType();
    // With nothing stored yet the type is 0, the touch screen.
    return engine::Prefs().GetInt("ControlType", 0);
}

void StoreControlType(int num) {
    if (DatabaseManager::instance) DatabaseManager::instance->SetControlType(num);
    else engine::Prefs().SetInt("ControlType", num);
}

}  // namespace

void ControlsType::OnEnable() { Apply(StoredControlType()); }

void ControlsType::selectControls(int num) {
    StoreControlType(num);
    Apply(num);
}

void ControlsType::Apply(int num) {
    using packages::vehicle_physics::MobileController;
    using packages::vehicle_physics::VehicleSettings;
    controlNum = num;
    // Hiding the whole list first means the panel shown before need not be known.
    for (const auto& panel : Controls)
        if (panel) panel->SetActive(false);
    // A type without a panel shows none.
    if (num >= 0 && static_cast<std::size_t>(num) < Controls.size() && Controls[static_cast<std::size_t>(num)])
        Controls[static_cast<std::size_t>(num)]->SetActive(true);
    // Type 3, for example, reaches the default: panel 3 shows if there is one, and
    // mobileController keeps the mode it had.
    switch (num) {
        case 0: VehicleSettings::mobileController = MobileController::TouchScreen; break;
        case 1: VehicleSettings::mobileController = MobileController::SteeringWheel; break;
        case 2: VehicleSettings::mobileController = MobileController::Gyro; break;
        default: break;  // the other types only pick a panel
    }
}

}  // namespace game
