#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "game/ride/RideFailure.h"

namespace engine {
class AudioSource;
class Button;
class Canvas;
class Image;
class LineRenderer;
class NavMeshAgent;
class SceneObject;
class Text;
}  // namespace engine

namespace game {

class ClientRequirement;
class DrivingTestGoal;
class LoadNextScene;
class MissionGoal;
class RideGoal;

// The one controller of the ride scene: start-up, screens, play time, rain,
// spare customers and the end-of-ride sequences. Others reach it through _instance.
class GamePlayScript : public engine::Behaviour {
public:
    enum class NewGameMode : std::int32_t { FreeMode = 0, CareerMode = 1 };

    // Class-wide ride state; it outlives the scene and is overwritten by the next one.
    inline static engine::Ref<GamePlayScript> _instance;
    inline static engine::Ref<engine::SceneObject> _currentCustomer;
    inline static engine::Ref<ClientRequirement> clientRequirement;
    inline static int DistanceFromFinalPoint = 0;       // whole world units
    inline static int TotalFair = 0;                    // coins
    inline static int TotalDistanceFromFinalPoint = 0;  // whole world units

    engine::Ref<engine::SceneObject> TrafficData;
    std::vector<engine::Template> rimsPrefabs;
    int RimNumber = 0;
    NewGameMode NewcurrentMode = NewGameMode::FreeMode;
    engine::Ref<engine::SceneObject> gpButtons;
    engine::Ref<engine::SceneObject> kitButtons;
    engine::Ref<engine::SceneObject> levelfailScreen;
    engine::Ref<engine::SceneObject> levelcompleteScreen;
    engine::Ref<engine::SceneObject> pauseScreen;
    engine::Ref<engine::SceneObject> objectiveScreen;  // first child's first child carries a Text
    engine::Ref<engine::SceneObject> rateScreen;
    engine::Ref<engine::SceneObject> Coins;  // pop-up child at index 1
    engine::Ref<engine::SceneObject> XP;     // pop-up child at index 1
    int selectedMissionPrefs = 0;
    int unlockedMissionPrefs = 0;
    int selectedDrivingTestPrefs = 0;
    int unlockedDrivingTestPrefs = 0;
    engine::Ref<engine::SceneObject> redLightParent;
    engine::Template redlight;
    engine::Template redLightPanelty;
    engine::Ref<engine::SceneObject> _tempredlightObj;         // the last red-light warning pop-up
    engine::Ref<engine::SceneObject> _tempredlightObjPanelty;  // the last red-light penalty pop-up
    engine::Template crashedPrefab;
    engine::Template SpeedPrefab;
    engine::Ref<engine::SceneObject> ClientPanel;  // carries a game::ClientPanel
    engine::Ref<engine::SceneObject> FairObject;
    engine::Ref<engine::Text> FairText;
    std::vector<engine::Ref<engine::SceneObject>> customersList;
    float CarDamageValue = 0.0f;  // 0 none to 1 wrecked
    engine::Ref<engine::SceneObject> FuelPanel;
    engine::Ref<engine::SceneObject> FullFuelPanel;
    engine::Ref<engine::SceneObject> DemagePanel;
    engine::Ref<engine::SceneObject> CarUptoDatePanel;
    engine::Ref<engine::SceneObject> StorePanel;
    engine::Ref<engine::Text> fuelPrice;
    engine::Ref<engine::Text> repairPrice;
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::Image> parkingImg;
    engine::Ref<engine::SceneObject> Cam;
    int Distance = 0;  // world units
    engine::Ref<engine::SceneObject> PickPoints;
    engine::Ref<engine::SceneObject> Signals;
    engine::Ref<engine::SceneObject> NextButton;
    engine::Ref<engine::Text> StatusText;
    int crashedCount = 0;
    engine::Ref<engine::Text> EmojiMode;
    engine::Ref<engine::Image> SmilieImgGameplay;
    std::vector<std::string> smilies;  // sprite names: Happy, Scared, Sad, Angry
    engine::Ref<engine::SceneObject> SmilyObj;
    engine::Ref<engine::Text> LevelCompleteCoinsText;
    engine::Ref<engine::Text> DistanceTraveledText;
    engine::Ref<engine::Text> RideQualityText;
    engine::Ref<engine::Text> XpText;
    engine::Ref<engine::Text> LevelCompleteTotalCoinsText;
    engine::Ref<engine::Image> SmilieImg;
    engine::Ref<engine::Button> DoubleRewardBtn;
    int startTime = 0;  // whole seconds of game time at the last play-time flush
    engine::Ref<engine::SceneObject> fuelNeedle;
    float fuelNeedleRotation = 0.0f;  // degrees
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::SceneObject> loading;
    engine::Ref<engine::SceneObject> LoadingatStart;
    engine::Ref<engine::Canvas> _canvas;
    std::shared_ptr<engine::AsyncOperation> asyncOperation;
    engine::Ref<LoadNextScene> nextscene;
    engine::Ref<engine::SceneObject> rain;
    bool isRain = false;
    float DamageArrowRotation = 0.0f;  // degrees
    engine::Ref<engine::SceneObject> DamageArrow;
    int customerPickCount = 0;
    std::vector<engine::Ref<engine::AudioSource>> allAudioSource;
    engine::WaitSeconds waitObj{1.0f};
    int gameTime = 0;  // seconds
    int thisTime = 0;  // seconds
    // The mission and driving-test judges (scene data); `goal` is the one this ride runs,
    // empty in a career or free ride.
    engine::Ref<MissionGoal> missionGoal;
    engine::Ref<DrivingTestGoal> drivingTestGoal;
    engine::Ref<RideGoal> goal;

    // Scene data: shown on the refuel and repair offers while the player can neither pay nor
    // watch a video, so that an empty tank or a wrecked taxi never holds the ride up.
    engine::Ref<engine::SceneObject> fuelRideOn;
    engine::Ref<engine::SceneObject> repairRideOn;

    // The kind of station whose volume the vehicle is in, from its triggers; None outside them.
    enum class StationKind { None, Service, Gas };
    StationKind AtStation() const { return atStation_; }

    // Every other live waiting customer walks off as a pedestrian; the list is emptied.
    void CustomerPicked();
    // Starts the ride timer with a whole number of seconds from 240 to 499.
    void CustomerSitInCar();
    // The carried customer has stepped off: the route collapses, the customer walks off,
    // pick-up points return. Started as a routine on the customer's component.
    engine::Routine CustomerReachedRoutine();
    // Client panel on; the vehicle held still.
    void ShowClientPanel();
    // Buttons hidden, timer stopped, and 1 s of game time later the failed screen.
    void LevelFailed();
    // As LevelFailed; a mission or driving test names `failure` on its failed screen.
    void LevelFailed(RideFailure failure);
    // Only the delayed half of LevelFailed.
    void ShowGameOver();
    // Forwarders to the TimerScript on this object; seconds of game time.
    void StartTimer(float seconds);
    void ResumeTimer();
    void StopTimer(bool show);
    // Ride canvas as a screen-space overlay (0) or screen-space camera (1).
    void NormalMode();
    void ChangeToCameraMode();
    // The ride shows no banner; HideBanner destroys any banner there is.
    void ShowBanner();
    void HideBanner();
    // Abandons a pick-up before the customer sat.
    void ResetVehicleOnDieCustomer();

    // Client panel off, fare display on, the vehicle free to move.
    void OK_ButtonPressedClientPanel();
    // The objective screen with `text`; the vehicle held still.
    void ShowObjectiveScreen(const std::string& text);
    // The objective screen as it is.
    void ShowObjectiveScreen();
    // Objective screen off, coin and XP counters on, the vehicle free.
    void OK_ButtonPressed();
    // Game time and sound stop; the pause screen shows.
    void Pause();
    // Sound back at the stored volume, game time runs, the pause screen goes.
    void Resume();
    // Reloads the chosen city, which brings the ride back.
    void Restart();
    // Loads the main menu.
    void Home();
    void ShowRateScreen();
    // Logs the store page to open (the platform opens no links yet); the rate screen goes.
    void Rate();
    void NotNow();
    // The game's own buttons on, the vehicle kit's off.
    void ShowGPButtons();
    // Both button sets off.
    void HideGPButtons();
    // Shows the ad facade's banner again, if there is one.
    void ActiveBanner();
    void PlayHorn();
    // The traffic system's root on or off.
    void ActiveTrafficFun(bool state);
    // Switches the player's bicycle controller on.
    void StartCar();

    // --- Vehicle condition (GamePlayScriptCondition.cpp) ---
    // Career only: mood step with a customer aboard, pop-up, 10 coins, damage +0.05 (at most 1).
    void Crashed();
    // Speeding pop-up and 20 coins.
    void SpeedCheck();
    // Mood back to Happy, the mood display hidden, the vehicle's sounds back on.
    void ResetEmojiMode();
    // Repair offer on entering a service station, or the no-repair-needed notice.
    void CheckRepairStatus();
    void HideDemagePanel();
    // Repair for coins; the store instead when the balance is short.
    void RepairCarOnCoins();
    // Asks for a rewarded video whose reward is the repair.
    void WatchVideoToRepairCar();
    // Closes the repair offer, except on a wrecked vehicle (the store then).
    void CrossClickedRepairDialouge();
    // The repair video's reward: damage 0.
    void RepairCompleteOnVideo();
    // Refuel offer on entering a gas station, or the tank-full notice.
    void CheckFuleStatus();
    void HideFuelPanel();
    // Full tank for coins; the store instead when the balance is short.
    void FuelFillOnCoins();
    // Asks for a rewarded video whose reward is a full tank.
    void WatchVideoToFillFuelCar();
    // Closes the refuel offer, except on an empty tank (the store then).
    void CrossClickedFuelDialouge();
    // The refuel video's reward: a full tank.
    void FillFuelOnVideo();
    // The way on from an empty tank that cannot be filled now: the refuel offer and the store
    // close, and the offer no longer opens by itself until the tank has fuel again (a gas
    // station still offers it). The taxi rides on as it is; an empty tank does not slow it.
    void RideOnEmpty();
    // The way on from a wrecked taxi that cannot be repaired now: the repair offer and the store close.
    void RideOnWrecked();
    // True when `price` coins are more than the stored balance and no rewarded video is ready.
    static bool CannotPay(int price);
    // Sets the pending reward kind and asks the rewarded-video controller for a video; one
    // log line and nothing else when there is none.
    static void RequestRewardedVideo(int kind);
    // Coins for a full tank: the whole part of 21 - 20 x level.
    int FuelPrice() const;
    // Coins for a repair: the whole part of 21 - damage / 20.
    int RepairPrice() const;

    // --- Red lights (GamePlayScriptSignals.cpp) ---
    // Red-light warning pop-up for 1 s of game time.
    void SignaleCrossed();
    // Red-light penalty pop-up for 1 s of game time and 20 coins.
    void SignaleCrossedwithPanelty();

    // --- Fares, coins, XP and results (GamePlayScriptFares.cpp) ---
    // The running fare in coins: shown and kept in TotalFair.
    void AddFair(int fare);
    // Pays the delivery (twice the fare, XP, counters) and fills the results screen.
    void LevelComplete();
    // Adds to the stored "Coins".
    void AddCoins(int amount);
    // Takes from the stored "Coins", never below 0.
    void MinusCoins(int amount);
    // XP gain with its pop-up.
    void AddXP(int amount);
    // XP loss with its pop-up; nothing stored when the stored XP is below `amount`.
    void MinusXP(int amount);
    // Replays the coin or XP counter without a pop-up.
    void ResetCoins();
    void ResetXP();
    // Asks for the rewarded video that pays three more fares.
    void ShowDoubleReward();
    // The results video's reward: three more fares, once per results screen.
    void DoubleReward();
    // Half a second, the counter shown again, then with `done` its pop-up for 1.2 s.
    engine::Routine DelayCoins(bool done);
    engine::Routine DelayXP(bool done);

    // Play-time counter: twenty waits of 1 s, a flush, and again until achievement 3 is claimed.
    engine::Routine ChekcTime();
    // Adds the game seconds since the last flush to the stored "GameTime".
    void CalculateGameTime();
    engine::Routine DelayLevelFailed();

    // The stored per-vehicle keys: the vehicle index written in front of the name.
    static std::string VehicleKey(int vehicle, const char* name);

    void Start() override;
    void Update() override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ToggleRain();
    void UpdateFuelGauge();
    void UpdateWaysOn();
    void ShowPopup(const engine::Template& popup);
    void SetDamage(float damage);
    void SetMood(int face);
    engine::Routine CounterRoutine(engine::Ref<engine::SceneObject> counter, bool done);
    void SetVehicleKinematic(bool kinematic);
    // A mission or driving test chosen in the menu takes the ride over.
    void StartGoal();

    RideFailure failure_ = RideFailure::None;  // the first reason this ride failed
    StationKind atStation_ = StationKind::None;
    bool ridingOnEmpty_ = false;  // the player chose to ride on with an empty tank

    float lastFuelLevel_ = 1.0f;  // the controller's level, kept for when it goes first
};

}  // namespace game
