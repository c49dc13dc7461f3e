#pragma once

#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

// The persistent accessor of the common stored keys. The store is the authority
// for the coin balance: other screens change "Coins" directly, so every coin
// operation starts from the stored value.
class DatabaseManager : public engine::Behaviour {
public:
    static engine::Ref<DatabaseManager> instance;

    int coins = 0;
    int currentVehicle = 0;
    std::string moreGamesURL;
    std::string PlayerName;

    int GetCoins();
    void AddCoins(int i);
    void SubtractCoins(int i);

    int GetVehicleUnlocked(int i);
    void SetVehicleUnlocked(int i);
    int GetCurrentVehicle();
    void SetCurrentVehicle(int i);
    float GetSoundVolume();
    void SetSoundVolume(float v);
    int GetQualityLevel();
    void SetQualityLevel(int i);
    int GetControlType();
    void SetControlType(int i);
    int GetLevelsUnlocked();
    void SetLevelsUnlocked(int i);
    int GetCurrentLevel();
    void SetCurrentLevel(int i);
    int GetCurrentMode();
    void SetCurrentMode(int i);
    int GetCurrentenvironment();
    void SetCurrentEnvironment(int i);

    int GetGenericInt(std::string_view key);
    void SetGenericInt(std::string_view key, int value);
    float GetGenericFloat(std::string_view key);
    void SetGenericFloat(std::string_view key, float value);
    std::string GetGenericString(std::string_view key);
    void SetGenericString(std::string_view key, std::string_view value);

protected:
    void OnCreate() override;
};

}  // namespace game
