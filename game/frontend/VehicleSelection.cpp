/*
 * Runs the showroom: browsing through the vehicles, the coin label, and the choice of city to
 * load. The index of the vehicle on display is kept in DatabaseManager::currentVehicle, not here,
 * so Current and SetCurrent are the way to it. OnCreate sizes vehiclesUnlocked, and OnEnable's
 * loops rely on that size, so OnCreate must run first. Next and Previous both go through Browse,
 * while SelectEnvironment only records the scene name that EnvironmentSelect later loads.
 */
#include "game/frontend/VehicleSelection.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardedAdsController.h"
#include "game/frontend/CustomizationManager.h"
#include "game/frontend/MenuSupport.h"
#include "game/persistence/DatabaseManager.h"
#include "packages/scene_loader/SceneLoader.h"

namespace game {

namespace {

constexpr std::string_view kName = "VehicleSelection";

using engine::Ref;
using engine::SceneObject;

void Show(const Ref<SceneObject>& object, bool shown, std::string_view field) {
    menu::SetShown(object, shown, kName, field);
}

// Hands back null when there is no database manager, so each caller tests the pointer before using
// it.
DatabaseManager* Database() {
    DatabaseManager* db = DatabaseManager::instance.Get();
    menu::Present(db != nullptr, kName, "DatabaseManager");
    return db;
}

}  // namespace

// Without a database manager the first vehicle counts as current.
int VehicleSelection::Current() const { return DatabaseManager::instance ? DatabaseManager::instance->currentVehicle : 0; }

void VehicleSelection::SetCurrent(int v) {
    if (DatabaseManager* db = Database()) db->currentVehicle = v;
}

void VehicleSelection::OnCreate() {
    instance = this;
    vehiclesUnlocked.assign(vehicles.size(), false);
    const int v = Current();
    // Hides the arrow that would lead off the list: of five vehicles, index 0 hides prevButton and
    // index 4 hides nextButton.
    if (v == 0) Show(prevButton, false, "prevButton");
    else if (v == static_cast<int>(vehicles.size()) - 1) Show(nextButton, false, "nextButton");
    // These are static and outlive the object, so a night choice made earlier is reset to day
    // whenever the showroom is created.
    CurrentEnvName = "CityDay";
    nightenv = false;
}

void VehicleSelection::OnEnable() {
    const int v = Current();
    // The index comes from the database manager and may not fit this list, so it is checked before
    // it is used.
    if (v >= 0 && v < static_cast<int>(vehicles.size())) Show(vehicles[static_cast<std::size_t>(v)], true, "vehicles");
    else menu::Present(false, kName, "vehicles entry " + std::to_string(v));
    Show(specsBar, true, "specsBar");
    ShowCoins();
    engine::PreferenceStore& prefs = engine::Prefs();
    for (std::size_t i = 0; i < vehiclesUnlocked.size(); ++i)
        vehiclesUnlocked[i] = prefs.GetInt("Vehicle" + std::to_string(i), 0) != 0;
    if (!vehiclesUnlocked.empty()) vehiclesUnlocked[0] = true;
    menu::PlayClick();
    // Every taxi is the player's to ride.
    for (std::size_t i = 0; i < vehiclesUnlocked.size(); ++i) {
        vehiclesUnlocked[i] = true;
        prefs.SetInt("Vehicle" + std::to_string(i), 1);
    }
    Show(selectButton, true, "selectButton");
    prefs.SetInt("Achievement2Available", 1);
    FillSpecs();
}

void VehicleSelection::FillSpecs() {
    if (menu::Present(static_cast<bool>(customManager), kName, "customManager")) customManager->SetVehicleSpecs();
}

void VehicleSelection::ShowCoins() {
    if (!menu::Present(static_cast<bool>(coinsText), kName, "coinsText")) return;
    const int coins = DatabaseManager::instance ? DatabaseManager::instance->GetCoins() : engine::Prefs().GetInt("Coins", 0);
    coinsText->text = std::to_string(coins);
}

// Moves the display by `step`, +1 or -1 from the two arrows. The click sounds even when there is
// nowhere to go.
void VehicleSelection::Browse(int step) {
    menu::PlayClick();
    // An empty list gives -1, and the range test below then refuses either step.
    const int last = static_cast<int>(vehicles.size()) - 1;
    const int v = Current();
    const int next = v + step;
    // Both indexes are tested before anything changes, since v picks the model to hide and next
    // the one to show. With five vehicles, a step of +1 from 4 gives 5, which is past 4, and the
    // display stays as it is.
    if (next < 0 || next > last || v < 0 || v > last) return;
    Show(vehicles[static_cast<std::size_t>(v)], false, "vehicles");
    SetCurrent(next);
    const Ref<SceneObject>& model = vehicles[static_cast<std::size_t>(next)];
    // Child 1 is the second child, so the model needs at least two.
    if (model && model->transform.ChildCount() > 1) {
        currentCarchild = model->transform.Child(1).Object();
        engine::Transform& part = currentCarchild->transform;
        // The lift is added to the part's present height, and it happens before the model is
        // shown, so the model appears with the part already raised.
        part.SetLocalPosition(part.LocalPosition() + engine::Vec3(0.0f, upVal, 0.0f));
    } else {
        menu::Present(false, kName, "vehicles' child 1");
    }
    Show(model, true, "vehicles");
    // Both arrows are set again after each move, which brings back the one hidden at the end of
    // the list.
    Show(nextButton, next != last, "nextButton");
    Show(prevButton, next != 0, "prevButton");
    Show(selectButton, true, "selectButton");
    FillSpecs();
}

void VehicleSelection::Next() { Browse(+1); }
void VehicleSelection::Previous() { Browse(-1); }

void VehicleSelection::UnlockCurrentVehicle(int vehicleNum) {
    engine::Log::Info(kName, "UnlockCurrentVehicle");
    if (vehicleNum >= 0 && vehicleNum < static_cast<int>(vehiclesUnlocked.size()))
        vehiclesUnlocked[static_cast<std::size_t>(vehicleNum)] = true;
    engine::Prefs().SetInt("Vehicle" + std::to_string(vehicleNum), 1);
    Show(selectButton, true, "selectButton");
}

void VehicleSelection::WatchVideoToGetCoins() {
    Data_Nal::AdType = kVideoCoinsKind;
    if (menu::Present(static_cast<bool>(RewardedAdsController::Instance), kName, "RewardedAdsController"))
        RewardedAdsController::Instance->ShowRewardedAd();
}

void VehicleSelection::UpdateCoinsTextOnWatchAd() {
    // The coins go in before ShowCoins reads the balance back. Without a database manager nothing
    // is added, and the label shows the stored "Coins".
    if (DatabaseManager* db = Database()) db->AddCoins(kVideoCoins);
    ShowCoins();
}

void VehicleSelection::OpenStore() {
    Show(storePanel, true, "storePanel");
    menu::PlayClick();
}

void VehicleSelection::Back() {
    Object().SetActive(false);
    Show(modeSelectionPanel, true, "modeSelectionPanel");
    menu::PlayClick();
}

void VehicleSelection::CloseSpecification() { Show(specsBar, false, "specsBar"); }

void VehicleSelection::Continue() {
    // Browsing only assigns currentVehicle; the choice is handed to SetCurrentVehicle here.
    if (DatabaseManager* db = Database()) db->SetCurrentVehicle(Current());
    menu::PlayClick();
}

void VehicleSelection::SelectEnvironment(int number) {
    // The picture and the city are handled apart: a missing picture or image does not stop numbers
    // 0 and 1 from changing the scene name below.
    if (number >= 0 && number < static_cast<int>(Envs.size()) &&
        menu::Present(static_cast<bool>(SelectedEnv), kName, "SelectedEnv"))
        SelectedEnv->sprite = Envs[static_cast<std::size_t>(number)];
    if (number == 0) {
        CurrentEnvName = "CityDay";
        nightenv = false;
    } else if (number == 1) {
        CurrentEnvName = "CityNight";
        nightenv = true;
    }
}

void VehicleSelection::EnvironmentSelect() { packages::scene_loader::SceneLoader::LoadScene(CurrentEnvName); }

}  // namespace game
