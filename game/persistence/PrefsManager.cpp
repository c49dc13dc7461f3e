/*
 * Static accessors that go straight to the preference store and cache nothing; with nothing
 * stored, the two integers read 0 and the game mode reads "free".
 */
#include "game/persistence/PrefsManager.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"

namespace game {

int PrefsManager::GetRateUs() { return engine::Prefs().GetInt(IsRateUs, 0); }
void PrefsManager::SetRateUs(int v) { engine::Prefs().SetInt(IsRateUs, v); }
int PrefsManager::GetFirstTimeGame() { return engine::Prefs().GetInt(FirstTimeGame, 0); }
void PrefsManager::SetFirstTimeGame(int v) { engine::Prefs().SetInt(FirstTimeGame, v); }
std::string PrefsManager::GetGameMode() { return engine::Prefs().GetString(gameMode, "free"); }
void PrefsManager::SetGameMode(std::string_view text) { engine::Prefs().SetString(gameMode, text); }

}  // namespace game
