#pragma once

#include <cstdint>

namespace game {

// What a watched rewarded video pays: the value a caller puts in Data_Nal::AdType before it asks
// for a video. 1 to 10 are the game's table; 12 is the watch-video store's tiers.
enum class RewardKind : std::int32_t {
    Coins1000 = 1,           // DatabaseManager.AddCoins(1000)
    VehicleScreenCoins = 2,  // VehicleSelection.UpdateCoinsTextOnWatchAd()
    Repair = 3,              // GamePlayScript.RepairCompleteOnVideo()
    Refuel = 4,              // GamePlayScript.FillFuelOnVideo()
    RideBonus = 5,           // GamePlayScript.DoubleReward()
    StoreRow = 6,            // StoreScript.WatchStatus()
    Coins500 = 7,            // DatabaseManager.AddCoins(500)
    StuntRevive = 8,         // GameManagerScript.ResetVehicleOnVideoWatched()
    DailyDouble = 9,         // MainMenu.DoubleDailyReward()
    StuntCashDouble = 10,    // GameManagerScript.DoubleCashReward()
    WatchVideoStore = 12,    // WatchVideoStore.WatchVideoCompleted()
};

constexpr std::int32_t ToAdType(RewardKind kind) { return static_cast<std::int32_t>(kind); }

}  // namespace game
