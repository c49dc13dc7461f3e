#pragma once

#include <string>
#include <string_view>

namespace game {

// Accessors of a few stored keys that only they use.
class PrefsManager {
public:
    static constexpr std::string_view IsRateUs = "IsRateUsPrefs";
    static constexpr std::string_view FirstTimeGame = "FirstTimeGame";
    static constexpr std::string_view gameMode = "ModeOfGamePrefs";

    static int GetRateUs();
    static void SetRateUs(int v);
    static int GetFirstTimeGame();
    static void SetFirstTimeGame(int v);
    static std::string GetGameMode();
    static void SetGameMode(std::string_view text);
};

}  // namespace game
