#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "game/ads/StuntVideoRewards.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace game {

class VehicleNitro1;

// The stunt level's one controller: its clock, coins, panels, failure with the second chance,
// completion with its reward and unlock, and the ways out of the level.
class GameManagerScript : public StuntVideoRewards {
public:
    // Stored keys it reads and writes.
    static constexpr const char* kLevelsKey = "T_Levels";
    static constexpr const char* kRatedKey = "AlreadyRated";
    static constexpr int kLevelReward = 2000;       // coins for finishing a level
    static constexpr float kLevelSeconds = 300.0f;  // the clock at start

    inline static engine::Ref<GameManagerScript> instance;
    inline static bool GameStart = false;
    inline static bool GameComplete = false;
    inline static float currentTime = kLevelSeconds;

    engine::Ref<engine::SceneObject> StartPoint;
    engine::Ref<engine::SceneObject> Controls;
    engine::Ref<engine::Button> doubleCoinsButton;
    engine::Ref<engine::Button> resetBtn;
    engine::Ref<engine::SceneObject> FadePanel;
    engine::Ref<engine::SceneObject> CompletePanel;
    engine::Ref<engine::SceneObject> FailedPanel;
    engine::Ref<engine::SceneObject> PauseDialouge;
    engine::Ref<engine::SceneObject> RateusPanel;
    engine::Ref<engine::SceneObject> completeimage;
    engine::Ref<engine::SceneObject> faildimage;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Text> completeCoinsText;
    engine::Ref<engine::Text> completeRewardText;
    engine::Ref<engine::Text> completeTotalCoinsText;
    engine::Ref<engine::Text> VideoCountText;
    engine::Ref<engine::Text> coinsPickText;
    engine::Ref<engine::SceneObject> Cam;
    engine::Ref<engine::Image> nitrobar;
    engine::Ref<engine::SceneObject> NosObj;
    engine::Ref<engine::Button> RACE;
    engine::Ref<engine::Button> Nos;
    engine::Ref<engine::Image> ParkingBar;
    engine::Ref<engine::SceneObject> BrakeLights;
    engine::Ref<VehicleNitro1> vehicleNitro;
    bool isRevive = false;
    std::int32_t currentLevel = 0;
    std::int32_t coinsCount = 0;
    std::int32_t totalCoins = 0;
    engine::Ref<engine::SceneObject> chancePanel;
    engine::Ref<engine::SceneObject> ResetVideoPanel;
    engine::Ref<engine::SceneObject> FinishPlane;
    engine::Ref<engine::SceneObject> EndPoint;
    engine::Ref<engine::SceneObject> Fireworks;
    engine::Template CoinsParticles;
    engine::Ref<engine::SceneObject> passengerPickpanel;
    std::int32_t totalLevels = 0;
    engine::WaitSeconds countWait{1.0f};
    // How many stunt levels the game has (the level screen's count); the last one unlocks
    // nothing and its "next" goes home.
    std::int32_t totalLevelCount = 1;

    // The clock as shown: whole minutes, " : ", two-digit seconds ("5 : 00", "0 : 09").
    static std::string ClockText(float seconds);

    // Ends the level as failed; the failed panel shows 3 s of game time later.
    void ShowGameOver();
    // Ends the level as completed: pays coinsCount + 2000 and unlocks the next level.
    void ShowGameComplete();
    // +10 coins.
    void CoinsPick();
    // Shows the picked-up notice for 1 s.
    void PassengerPickFun();
    // Shows the revive offer and counts 5 to 0; without a revive the level then fails.
    void ActiveVideoPanel();
    // Asks for a rewarded video that revives.
    void WatchVideoToReset();
    void ResetVehicleOnVideoWatched() override;
    // Asks for a rewarded video that pays the level's coins again.
    void WatchVideoToDoubleCoins();
    void DoubleCashReward() override;
    // Shows the fade for 1.5 s.
    void Fading();
    // The nitro button: pressed true, released false.
    void NosClick(bool nosStatus);
    void pausebuttonclicked();
    // Music, volume and time back; the dialogue hides itself.
    void ResumeGame();
    void NextClicked();
    void RestartClicked();
    void HomeClicked();
    // Opens the game's store page and remembers the player rated.
    void LikeClicked();
    void HideLights() {}
    void ActiveBrakeLights(bool) {}
    void PressureBrake(bool) {}

    void Start() override;
    void Update() override;

protected:
    void OnCreate() override;

private:
    engine::Routine VideoCountdown();
    engine::Routine ShowFor(engine::Ref<engine::SceneObject> panel, float seconds, const char* field);
    engine::Routine LoadAfter(std::string scene);
    void AskForVideo(int kind);
};

}  // namespace game
