/*
 * Fills the stat bars by dividing the current vehicle's figures by the full-scale constants of the
 * class. OnCreate publishes the instance and delays the first fill by 0.2 s; later changes of
 * vehicle need another call to SetVehicleSpecs.
 */
#include "game/frontend/CustomizationManager.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuSupport.h"
#include "game/persistence/DatabaseManager.h"

namespace game {

namespace {
constexpr std::string_view kName = "CustomizationManager";
constexpr float kFirstFillSeconds = 0.2f;
}  // namespace

void CustomizationManager::OnCreate() {
    instance = this;
    Invoke([this] { SetVehicleSpecs(); }, kFirstFillSeconds, "SetVehicleSpecs");
}

void CustomizationManager::SetVehicleSpecs() {
    if (!menu::Present(static_cast<bool>(vehicleSpecification), kName, "vehicleSpecification")) return;
    const int v = DatabaseManager::instance ? DatabaseManager::instance->currentVehicle : 0;
    const std::vector<VehicleSpecs>& specs = vehicleSpecification->vehicleSpecs;
    // The index comes from DatabaseManager, so it is checked before the lookup; outside the table,
    // the bars and the name keep what they showed.
    if (v < 0 || v >= static_cast<int>(specs.size())) {
        menu::Present(false, kName, "vehicleSpecs entry " + std::to_string(v));
        return;
    }
    const VehicleSpecs& s = specs[static_cast<std::size_t>(v)];
    // Each widget is checked by itself, so an absent one does not stop the others. An HP of 450
    // against 900 fills half the bar.
    if (menu::Present(static_cast<bool>(HP_Text), kName, "HP_Text")) HP_Text->SetFillAmount(s.HP / kFullHp);
    if (menu::Present(static_cast<bool>(PowerText), kName, "PowerText")) PowerText->SetFillAmount(s.Power / kFullPower);
    if (menu::Present(static_cast<bool>(HP_Name), kName, "HP_Name")) HP_Name->text = s.VehicleType;
    if (menu::Present(static_cast<bool>(CarWeight), kName, "CarWeight"))
        CarWeight->SetFillAmount(static_cast<float>(s.Weight) / kFullWeight);
}

}  // namespace game
