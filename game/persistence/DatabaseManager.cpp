/*
 * Keeps one object alive across scene loads as the access point to the common preference keys.
 * OnCreate settles which copy is in charge, loads a few fields and sets the first sound volume.
 * The getters and setters go straight to the preference store, and the coin operations also
 * refresh the coins field.
 */
#include "game/persistence/DatabaseManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "game/persistence/StoredCounter.h"

namespace game {

engine::Ref<DatabaseManager> DatabaseManager::instance;

void DatabaseManager::OnCreate() {
    if (instance) {
        // A main menu loaded again brings a second copy; the first stays in charge.
        engine::SceneObject::Destroy(Object());
        // Without this return the copy being destroyed would replace the instance that other code
        // holds.
        return;
    }
    instance = this;
    engine::PreferenceStore& prefs = engine::Prefs();
    // A snapshot: SetCurrentVehicle writes the store and leaves this field alone, so
    // GetCurrentVehicle is the way to the present value.
    currentVehicle = prefs.GetInt("CurrentVehicle", 0);
    PlayerName = prefs.GetString("PlayerNamePrefs", "Player");
    coins = prefs.GetInt("Coins", 0);
    // Runs while CF1 reads 0, then marks it, so a volume chosen later is not overwritten at the
    // next start. Without this step an unset volume would read as 0.
    if (prefs.GetInt("CF1") == 0) {
        prefs.SetInt("CF1", 1);
        SetSoundVolume(0.5f);
    }
    Object().DontDestroyOnLoad();
}

int DatabaseManager::GetCoins() {
    coins = engine::Prefs().GetInt("Coins", 0);
    return coins;
}

void DatabaseManager::AddCoins(int i) { coins = AddToStoredInt("Coins", i); }

void DatabaseManager::SubtractCoins(int i) {
    // No lower bound: callers test the balance first. The ends of the int range still hold.
    coins = SaturatingSubtract(engine::Prefs().GetInt("Coins", 0), i);
    engine::Prefs().SetInt("Coins", coins);
}

// Index 3 uses the key "Vehicle3", where 0 means locked and 1 unlocked. The setter takes no value,
// so it cannot lock a vehicle again. PrefsManger's "Vehicle3Pro" is a different key.
int DatabaseManager::GetVehicleUnlocked(int i) { return engine::Prefs().GetInt("Vehicle" + std::to_string(i), 0); }
void DatabaseManager::SetVehicleUnlocked(int i) { engine::Prefs().SetInt("Vehicle" + std::to_string(i), 1); }
int DatabaseManager::GetCurrentVehicle() { return engine::Prefs().GetInt("CurrentVehicle", 0); }
void DatabaseManager::SetCurrentVehicle(int i) { engine::Prefs().SetInt("CurrentVehicle", i); }
float DatabaseManager::GetSoundVolume() { return engine::Prefs().GetFloat("SoundVol", 0.0f); }
void DatabaseManager::SetSoundVolume(float v) { engine::Prefs().SetFloat("SoundVol", v); }
int DatabaseManager::GetQualityLevel() { return engine::Prefs().GetInt("QualityLevel", 0); }
void DatabaseManager::SetQualityLevel(int i) { engine::Prefs().SetInt("QualityLevel", i); }
int DatabaseManager::GetControlType() { return engine::Prefs().GetInt("ControlType", 0); }
void DatabaseManager::SetControlType(int i) { engine::Prefs().SetInt("ControlType", i); }
int DatabaseManager::GetLevelsUnlocked() { return engine::Prefs().GetInt("LevelsUnlocked", 0); }
void DatabaseManager::SetLevelsUnlocked(int i) { engine::Prefs().SetInt("LevelsUnlocked", i); }
// Separate from the training level, which PrefsManger keeps under "TrainCurrentLevel".
int DatabaseManager::GetCurrentLevel() { return engine::Prefs().GetInt("CurrentLevel", 0); }
void DatabaseManager::SetCurrentLevel(int i) { engine::Prefs().SetInt("CurrentLevel", i); }
int DatabaseManager::GetCurrentMode() { return engine::Prefs().GetInt("Mode", 0); }
void DatabaseManager::SetCurrentMode(int i) { engine::Prefs().SetInt("Mode", i); }
int DatabaseManager::GetCurrentenvironment() { return engine::Prefs().GetInt("Environment", 0); }
void DatabaseManager::SetCurrentEnvironment(int i) { engine::Prefs().SetInt("Environment", i); }

// The generic getters pass no default, so a missing key gives whatever the store returns for that
// type.
int DatabaseManager::GetGenericInt(std::string_view key) { return engine::Prefs().GetInt(key); }
void DatabaseManager::SetGenericInt(std::string_view key, int value) { engine::Prefs().SetInt(key, value); }
float DatabaseManager::GetGenericFloat(std::string_view key) { return engine::Prefs().GetFloat(key); }
void DatabaseManager::SetGenericFloat(std::string_view key, float value) { engine::Prefs().SetFloat(key, value); }
std::string DatabaseManager::GetGenericString(std::string_view key) { return engine::Prefs().GetString(key); }
void DatabaseManager::SetGenericString(std::string_view key, std::string_view value) {
    engine::Prefs().SetString(key, value);
}

}  // namespace game
