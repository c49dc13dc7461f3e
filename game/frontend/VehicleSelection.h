#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace game {

class CustomizationManager;

// The vehicle showroom and the day or night choice that starts the ride.
class VehicleSelection : public engine::Behaviour {
public:
    static constexpr int kVideoCoinsKind = 2;
    static constexpr int kVideoCoins = 1000;

    inline static engine::Ref<VehicleSelection> instance;
    // Scene name of the chosen city, "CityDay" or "CityNight"; the ride reads it and reloads it to restart.
    inline static std::string CurrentEnvName = "CityDay";
    inline static bool nightenv = false;

    std::vector<engine::Ref<engine::SceneObject>> vehicles;  // child 1 of each is lifted when it comes on display
    std::vector<bool> vehiclesUnlocked;
    engine::Ref<engine::SceneObject> selectButton;
    engine::Ref<engine::SceneObject> nextButton;
    engine::Ref<engine::SceneObject> prevButton;
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::SceneObject> storePanel;
    engine::Ref<engine::SceneObject> modeSelectionPanel;
    engine::Ref<engine::SceneObject> specsBar;
    engine::Ref<CustomizationManager> customManager;
    engine::Ref<engine::SceneObject> currentCarchild;
    float upVal = 0.0f;  // metres added to child 1's height each time browsing brings a model on display
    std::vector<std::string> Envs;  // picture names: 0 the day city, 1 the night city
    engine::Ref<engine::Image> SelectedEnv;

    void Next();
    void Previous();
    // Asks for the video (reward kind 2) that pays 1000 coins.
    void WatchVideoToGetCoins();
    void OpenStore();
    void Back();
    void CloseSpecification();
    // Stores the vehicle on display as "CurrentVehicle".
    void Continue();
    // 0 the day city, 1 the night city; other numbers change only the picture.
    void SelectEnvironment(int number);
    // Loads the chosen city, which brings the ride on top of itself.
    void EnvironmentSelect();

    // Marks vehicle `vehicleNum` unlocked and stores it.
    void UnlockCurrentVehicle(int vehicleNum);
    // The coins video's reward: 1000 coins and the label refreshed.
    void UpdateCoinsTextOnWatchAd();

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    int Current() const;
    void SetCurrent(int v);
    void Browse(int step);
    void ShowCoins();
    void FillSpecs();
};

}  // namespace game
