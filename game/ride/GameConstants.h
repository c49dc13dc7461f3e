#pragma once

#include <array>
#include <string>

namespace game {

// The game's constant texts and numbers. The store addresses are build settings.
class GameConstants {
public:
    static const std::string _PackageName;
    inline static std::string _GameName;
    static const std::string _MoreApps;
    inline static std::string _PrivacyPolicy;
    static const std::string _RateUs;
    inline static int _TotalCoins = 0;
    static const std::array<std::string, 8> maleNames;
    static const std::array<std::string, 7> femaleNames;
    static const std::array<std::string, 6> placesNames;
    static const std::array<std::string, 6> completeTour;
    inline static int currentSpawnPoint = 0;
    // The ride started last: free ride, driving test, career or mission; career until a choice.
    static constexpr int kFreeRideMode = 1;
    static constexpr int kDrivingTestMode = 2;
    static constexpr int kCareerMode = 3;
    static constexpr int kMissionMode = 4;
    inline static int currentMode = kCareerMode;
    static const std::array<float, 5> missionsTime;  // seconds, missions 1 to 5
    static const std::array<std::string, 5> missionsObjective;
    static const std::array<std::string, 3> drivingtestObjective;
    inline static int watchVideoAdCount = 1;
};

// Speedometer units (the bicycle controller's speed value): a customer who minds speeding is
// fined at this speed and above.
inline constexpr float kSpeedLimit = 35.0f;

}  // namespace game
