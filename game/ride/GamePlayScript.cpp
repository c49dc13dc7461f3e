/*
 * Runs a ride: it loads the vehicle's damage and fuel, starts the chosen mission or driving test,
 * releases waiting and delivered customers, shows the panels and saves the results. OnCreate has
 * to run before Start, because it reads the level numbers StartGoal uses. Once `goal` is set it
 * changes much of the rest: it hears of pick-ups, confirmed objectives and failures, keeps the
 * free pick points off and may refuse to stop the timer. Client and objective panels hold the
 * vehicle through its rigid body, while pause and failure stop the time scale.
 */
#include "game/ride/GamePlayScript.h"

#include "engine/platform/Links.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/persistence/StoredCounter.h"
#include "game/ads/AdMob_Nal.h"
#include "game/frontend/LoadNextScene.h"
#include "game/frontend/VehicleSelection.h"
#include "game/passengers/CustomerData.h"
#include "game/persistence/DatabaseManager.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/DrivingTestGoal.h"
#include "game/ride/GameConstants.h"
#include "game/ride/MissionGoal.h"
#include "game/ride/PlayerTriggerHandler.h"
#include "game/ride/SpawnHandler.h"
#include "game/ride/TimerScript.h"
#include "game/sound/SoundManager.h"
#include "game/world/DistanceCuller.h"
#include "packages/analytics/Analytics.h"
#include "packages/bike_physics/BicycleController.h"
#include "packages/traffic/TrafficManager.h"

namespace game {

namespace {

constexpr float kLoadingOverlaySeconds = 1.3f;
constexpr float kPickPointsDelaySeconds = 2.0f;
constexpr float kFirstRainSeconds = 30.0f;
constexpr float kRainIntervalSeconds = 50.0f;
constexpr int kPlayTimeWaits = 20;
// Total play time over all rides, as kept in "GameTime": ten minutes here and twenty for the next
// one.
constexpr int kAchievement1Seconds = 600;
constexpr int kAchievement3Seconds = 1200;
// The level selection's codes in GameConstants::currentMode.
constexpr int kDrivingTestMode = 2;
// StartGoal compares these two codes with GameConstants::currentMode, so they must stay equal to
// kMissionMode and kDrivingTestMode there.
constexpr int kMissionMode = 4;

// The stored-progress accessors; the stored keys themselves when the ride runs
// without the persistent service (a ride scene opened on its own).
int CurrentVehicle() {
    if (DatabaseManager::instance) return DatabaseManager::instance->currentVehicle;
    return engine::Prefs().GetInt("CurrentVehicle", 0);
}
// A different code from GameConstants::currentMode: OnCreate reads 0 as free ride and 1 as career.
int StoredMode() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetCurrentMode();
    return engine::Prefs().GetInt("Mode", 0);
}
// With neither the service nor a stored value the volume is 0, and the ride is silent.
float StoredSoundVolume() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetSoundVolume();
    return engine::Prefs().GetFloat("SoundVol", 0.0f);
}

int WholeGameSeconds() { return static_cast<int>(engine::Time::Now()); }

// Skips references that are not set, so a scene may leave out a panel without each caller having
// to test for it.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

std::string ProgressionText() {
    return "Mode " + std::to_string(StoredMode()) + " Enviroment  " + VehicleSelection::CurrentEnvName;
}

// A waiting or delivered customer becomes an ordinary pedestrian.
void MakePedestrian(engine::SceneObject& customer) {
    customer.SetTag("People");
    if (auto* agent = customer.GetComponent<engine::NavMeshAgent>()) {
        // The mask is set before the agent is enabled, so it does not start with its old areas.
        // The search below uses the same mask, so the warp ends where the agent may walk.
        agent->SetAreaMask(1);
        agent->SetEnabled(true);
        // One who stepped off onto the road starts from the nearest pavement, where pedestrians
        // walk: across the whole road when the taxi stopped facing against its lane.
        constexpr float kPavementSearch = 10.0f;  // metres
        if (auto hit = engine::NavMesh::Current().SamplePosition(customer.transform.Position(), kPavementSearch, 1))
            agent->Warp(hit->position);
    }
    if (auto* follower = customer.GetComponent<packages::traffic::CharacterPathFollower>()) follower->SetEnabled(true);
    if (auto* mover = customer.GetComponent<packages::traffic::ThirdPersonMover>()) mover->SetEnabled(true);
}

}  // namespace

// Puts the number before the name: vehicle 2 and "FuelValue" give "2FuelValue". Changing this form
// would cut players off from the values already stored.
std::string GamePlayScript::VehicleKey(int vehicle, const char* name) { return std::to_string(vehicle) + name; }

void GamePlayScript::OnCreate() {
    engine::PreferenceStore& prefs = engine::Prefs();
    const int vehicle = CurrentVehicle();
    // Runs once per preference store and only for the vehicle selected at that moment. The others
    // get the same start, no damage and a fuel level of 1, from the defaults in Start.
    if (prefs.GetInt("First23", 0) == 0) {
        prefs.SetInt("First23", 1);
        prefs.SetFloat(VehicleKey(vehicle, "CarDemageValue"), 0.0f);
        prefs.SetFloat(VehicleKey(vehicle, "FuelValue"), 1.0f);
    }
    if (SoundManager::instance) {
        SoundManager::instance->stopAllbgSounds();
        if (SoundManager::instance->bgAudioSource) SoundManager::instance->bgAudioSource->Stop();
        // Nothing else stops the menu's music, which would play on under the ride's.
        if (SoundManager::instance->mainMenuSound) SoundManager::instance->mainMenuSound->Stop();
        if (SoundManager::instance->stuntmodeSound) SoundManager::instance->stuntmodeSound->Stop();
    }
    // Pause and DelayLevelFailed set the scale to 0; without this line a ride begun after them
    // could start frozen.
    engine::Time::SetScale(1.0f);
    _instance = this;
    const int mode = StoredMode();
    // A stored mode other than 0 or 1 leaves NewcurrentMode as it was. StartGoal may still replace
    // the choice made here.
    if (mode == 1) NewcurrentMode = NewGameMode::CareerMode;
    else if (mode == 0) NewcurrentMode = NewGameMode::FreeMode;
    packages::analytics::Analytics::Initialize();
    unlockedMissionPrefs = prefs.GetInt("UnlockedMission", 1);
    unlockedDrivingTestPrefs = prefs.GetInt("UnlockedDrivingTest", 1);
    selectedMissionPrefs = prefs.GetInt("SelectedMission", 1);
    selectedDrivingTestPrefs = prefs.GetInt("SelectedDrivingTest", 1);
    crashedCount = 0;
    engine::AudioSystem::Current().SetMasterVolume(StoredSoundVolume());
}

void GamePlayScript::OnEnable() { ShowBanner(); }

void GamePlayScript::Start() {
    engine::Runtime& rt = engine::Runtime::Current();
    nextscene = rt.FindObjectOfType<LoadNextScene>();
    if (nextscene) nextscene->HideAssets();
    else engine::Log::Error("ride", "no LoadNextScene in the loaded scenes; the city's loading camera stays");

    Invoke([this] { SetActive(LoadingatStart, false); }, kLoadingOverlaySeconds, "LoadingatStart");
    // Creation stopped whatever music played before; the ride's own starts from its top.
    if (SoundManager::instance && SoundManager::instance->bgAudioSource) SoundManager::instance->bgAudioSource->Play();

    engine::PreferenceStore& prefs = engine::Prefs();
    const int vehicle = CurrentVehicle();
    CarDamageValue = prefs.GetFloat(VehicleKey(vehicle, "CarDemageValue"), 0.0f);
    const float fuel = prefs.GetFloat(VehicleKey(vehicle, "FuelValue"), 1.0f);
    if (SpawnHandler::_carcontroller) SpawnHandler::_carcontroller->fuelLevel = fuel;
    // Set even without a controller, so that OnDisable then writes back the level just loaded.
    lastFuelLevel_ = fuel;

    // A damage of 0.4 becomes 40 and turns the arrow to -40 about z; the other two angles are
    // kept.
    DamageArrowRotation = CarDamageValue * 100.0f;
    if (DamageArrow) {
        engine::Vec3 angles = DamageArrow->transform.LocalEulerAngles();
        angles.z = -DamageArrowRotation;
        DamageArrow->transform.SetLocalEulerAngles(angles);
    }

    TotalFair = 0;
    TotalDistanceFromFinalPoint = 0;
    StartGoal();

    // The function reads NewcurrentMode and `goal` when it runs, two seconds later, and so sees
    // what StartGoal decided.
    Invoke(
        [this] {
            // A mission brings its own customers; a driving test has none.
            SetActive(PickPoints, NewcurrentMode == NewGameMode::CareerMode && !goal);
            SetActive(Signals, true);
        },
        kPickPointsDelaySeconds, "PickPoints");

    // Has to be set before ChekcTime starts, because the first tally subtracts it from the clock.
    startTime = WholeGameSeconds();
    StartRoutine(ChekcTime());

    // The rain changes at 30, 80, 130 seconds and so on, so after the first change each wet or dry
    // spell lasts 50 seconds.
    if (VehicleSelection::nightenv)
        InvokeRepeating([this] { ToggleRain(); }, kFirstRainSeconds, kRainIntervalSeconds, "Rain");

    packages::analytics::Analytics::NewProgressionEvent(packages::analytics::ProgressionStatus::Start,
                                                        ProgressionText());
}

// Sets `goal` only after the judge has accepted the level. Each early return leaves both `goal`
// and NewcurrentMode alone, so the ride goes on in the stored mode.
void GamePlayScript::StartGoal() {
    const int mode = GameConstants::currentMode;
    if (mode != kMissionMode && mode != kDrivingTestMode) return;
    const bool mission = mode == kMissionMode;
    const std::string kind = mission ? "mission" : "driving test";
    // The two judges are of different classes, so both are turned into the base reference to give
    // the conditional one type.
    const engine::Ref<RideGoal> chosen =
        mission ? engine::Ref<RideGoal>(missionGoal) : engine::Ref<RideGoal>(drivingTestGoal);
    if (!chosen) {
        engine::Log::Error("ride", "no " + kind + " judge in the ride scene; the stored ride mode instead");
        return;
    }
    // A reference, so the clamped number below also lands in the member. The stored preference is
    // not rewritten here.
    int& selected = mission ? selectedMissionPrefs : selectedDrivingTestPrefs;
    const int count = chosen->LevelCount();
    // With three tests a stored 7 becomes 3 and a stored 0 becomes 1; the ride starts a valid
    // level rather than none.
    if (selected < 1 || selected > count) {
        const int clamped = std::clamp(selected, 1, count);
        engine::Log::Error("ride", "stored " + kind + " " + std::to_string(selected) + " is out of range; " + kind +
                                       " " + std::to_string(clamped) + " instead");
        selected = clamped;
    }
    if (!chosen->Begin(selected)) return;
    goal = chosen;
    // Missions are taxi work, crashes and all; a driving test judges its own collisions.
    NewcurrentMode = mission ? NewGameMode::CareerMode : NewGameMode::FreeMode;
}

void GamePlayScript::Update() {
    UpdateFuelGauge();
    // The controller may go before this component when the scenes are left; keep the last level.
    if (SpawnHandler::_carcontroller) lastFuelLevel_ = SpawnHandler::_carcontroller->fuelLevel;
}

// Saves damage and fuel under the keys Start reads. The fuel is taken from the controller once
// more if it still exists; otherwise the level seen by the last Update is stored.
void GamePlayScript::OnDisable() {
    engine::PreferenceStore& prefs = engine::Prefs();
    const int vehicle = CurrentVehicle();
    if (SpawnHandler::_carcontroller) lastFuelLevel_ = SpawnHandler::_carcontroller->fuelLevel;
    prefs.SetFloat(VehicleKey(vehicle, "CarDemageValue"), CarDamageValue);
    prefs.SetFloat(VehicleKey(vehicle, "FuelValue"), lastFuelLevel_);
    AdMob_Nal::DestroyBanner();
}

void GamePlayScript::ToggleRain() {
    isRain = !isRain;
    SetActive(rain, isRain);
}

// Adds up play time in rounds of twenty waits and ends once the third achievement is claimed. The
// test follows the tally, so a ride begun after the claim still adds one round. Time after the
// last full round is not counted.
engine::Routine GamePlayScript::ChekcTime() {
    for (;;) {
        for (int i = 0; i < kPlayTimeWaits; ++i) co_await waitObj;
        CalculateGameTime();
        if (engine::Prefs().GetInt("Achievement3Claimed", 0) != 0) co_return;
    }
}

// Adds the seconds since the last tally to the stored total, then opens any achievement whose time
// is reached and which is still unclaimed. A total of 605 opens the first but not the third, which
// needs 1200.
void GamePlayScript::CalculateGameTime() {
    engine::PreferenceStore& prefs = engine::Prefs();
    thisTime = WholeGameSeconds() - startTime;
    gameTime = AddToStoredInt("GameTime", thisTime);
    if (prefs.GetInt("Achievement1Claimed", 0) == 0 && gameTime >= kAchievement1Seconds)
        prefs.SetInt("Achievement1Available", 1);
    if (prefs.GetInt("Achievement3Claimed", 0) == 0 && gameTime >= kAchievement3Seconds)
        prefs.SetInt("Achievement3Available", 1);
    // Starts the next span here, so the seconds just added are not counted again.
    startTime = WholeGameSeconds();
}

// Releases the customers in the list when one is picked: each loses its checkpoint and taxi call
// and walks off as a pedestrian. Entries whose object is gone are skipped.
void GamePlayScript::CustomerPicked() {
    for (const engine::Ref<engine::SceneObject>& entry : customersList) {
        engine::SceneObject* customer = entry.Get();
        if (!customer) continue;
        if (auto* data = customer->GetComponent<CustomerData>()) {
            if (data->CheckPoint) engine::SceneObject::Destroy(*data->CheckPoint);
            if (data->Character) data->Character->transform.SetLocalRotation(engine::Quat(1, 0, 0, 0));
            SetActive(data->CheckingBox, true);
            if (data->TaxiCall) data->TaxiCall->Stop();
            // Comes last in this block, since the steps above still read the fields of `data`.
            engine::SceneObject::Destroy(*data);
        }
        if (auto* animator = customer->GetComponentInChildren<engine::Animator>(true)) animator->SetBool("walk", true);
        MakePedestrian(*customer);
        if (auto* culler = customer->GetComponent<DistanceCuller>()) culler->SetEnabled(true);
    }
    // Emptied before the goal is told, so the same customers are not released twice and any the
    // goal adds in its call stay in the list.
    customersList.clear();
    if (goal) goal->CustomerPicked();
}

void GamePlayScript::CustomerSitInCar() {
    // A mission's clock runs for the whole mission.
    if (goal) return;
    // A free fare gets a random limit, from 4 minutes to a little over 8.
    StartTimer(static_cast<float>(engine::Runtime::Current().random.Range(240, 500)));
}

engine::Routine GamePlayScript::CustomerReachedRoutine() {
    // The component may be destroyed during the wait. `self` is tested afterwards, before the
    // members below are read, which would otherwise belong to a dead object.
    engine::Ref<GamePlayScript> self(this);
    if (SpawnHandler::instance && SpawnHandler::instance->mapPath) SpawnHandler::instance->mapPath->ResetTarget();
    co_await engine::WaitSeconds(0.0f);
    if (!self) co_return;
    if (_currentCustomer) MakePedestrian(*_currentCustomer);
    if (!goal) SetActive(PickPoints, true);
}

// Forces do not move a kinematic body, so this holds the vehicle while a panel is open.
// ShowClientPanel and the objective screen with a text switch it on; their OK handlers have to
// switch it off, or the vehicle stays put.
void GamePlayScript::SetVehicleKinematic(bool kinematic) {
    if (SpawnHandler::_rigidbody) SpawnHandler::_rigidbody->SetKinematic(kinematic);
}

void GamePlayScript::ShowClientPanel() {
    SetActive(ClientPanel, true);
    SetVehicleKinematic(true);
}

void GamePlayScript::LevelFailed() { LevelFailed(RideFailure::None); }

void GamePlayScript::LevelFailed(RideFailure failure) {
    // A passed mission or test stays passed, whatever happens behind its panel.
    if (goal && goal->Passed()) return;
    // The first known cause is kept: after HitCone, a later RedLight changes nothing. None does
    // not count as a cause, so a later call can still fill it in.
    if (failure_ == RideFailure::None) failure_ = failure;
    if (goal) goal->Failed(failure_);
    HideGPButtons();
    // Comes after the goal has heard of the failure, because StopTimer asks the goal whether the
    // clock may stop.
    StopTimer(false);
    StartRoutine(DelayLevelFailed());
}

// Unlike LevelFailed, this records no new cause and leaves the buttons and the timer as they are.
void GamePlayScript::ShowGameOver() {
    if (goal && goal->Passed()) return;
    if (goal) goal->Failed(failure_);
    StartRoutine(DelayLevelFailed());
}

// Shows the fail screen after one second, then stops time and hides the vehicle. Restart and Home
// set the time scale back to 1 before they load a scene.
engine::Routine GamePlayScript::DelayLevelFailed() {
    co_await engine::WaitSeconds(1.0f);
    SetActive(levelfailScreen, true);
    engine::Time::SetScale(0.0f);
    SetActive(SpawnHandler::Selected_Taxi, false);
}

void GamePlayScript::StartTimer(float seconds) {
    if (auto* timer = GetComponent<TimerScript>()) timer->StartTimer(seconds);
}

void GamePlayScript::ResumeTimer() {
    if (auto* timer = GetComponent<TimerScript>()) timer->StartTimer();
}

// When the goal refuses, the whole call is dropped, `show` included, so a caller cannot count on
// the clock having stopped.
void GamePlayScript::StopTimer(bool show) {
    if (goal && !goal->MayStopTimer()) return;
    if (auto* timer = GetComponent<TimerScript>()) timer->StopTimer(show);
}

void GamePlayScript::NormalMode() {
    if (_canvas) _canvas->SetRenderMode(static_cast<int>(engine::CanvasRenderMode::ScreenSpaceOverlay));
}

void GamePlayScript::ChangeToCameraMode() {
    if (_canvas) _canvas->SetRenderMode(static_cast<int>(engine::CanvasRenderMode::ScreenSpaceCamera));
}

void GamePlayScript::ShowBanner() {
    // The ride requests no banner.
}

void GamePlayScript::HideBanner() { AdMob_Nal::DestroyBanner(); }

void GamePlayScript::ResetVehicleOnDieCustomer() {
    if (!SpawnHandler::Selected_Taxi) return;
    if (auto* handler = SpawnHandler::Selected_Taxi->GetComponentInChildren<PlayerTriggerHandler>(true))
        handler->PlayerDie();
}

void GamePlayScript::OK_ButtonPressedClientPanel() {
    SetActive(ClientPanel, false);
    SetActive(FairObject, true);
    SetVehicleKinematic(false);
}

void GamePlayScript::ShowObjectiveScreen(const std::string& text) {
    SetVehicleKinematic(true);
    // The label is expected on the first child of the screen's first child. If the layout differs,
    // the screen still opens, but with its old text.
    if (objectiveScreen && objectiveScreen->transform.ChildCount() > 0) {
        engine::Transform& first = objectiveScreen->transform.Child(0);
        if (first.ChildCount() > 0)
            if (auto* label = first.Child(0).Object().GetComponent<engine::Text>()) label->text = text;
    }
    SetActive(objectiveScreen, true);
}

// Opens the screen with the text it already has and, unlike the version above, does not hold the
// vehicle.
void GamePlayScript::ShowObjectiveScreen() { SetActive(objectiveScreen, true); }

void GamePlayScript::OK_ButtonPressed() {
    SetActive(objectiveScreen, false);
    SetActive(Coins, true);
    SetActive(XP, true);
    SetVehicleKinematic(false);
    // Told last, once the vehicle is released: from this call on a driving test counts gates and
    // collisions.
    if (goal) goal->ObjectiveConfirmed();
}

// Resume undoes the stopped time and the silence, but does not bring the banner back.
void GamePlayScript::Pause() {
    engine::Time::SetScale(0.0f);
    SetActive(pauseScreen, true);
    engine::AudioSystem::Current().SetMasterVolume(0.0f);
    HideBanner();
}

void GamePlayScript::Resume() {
    // Read from the store again, so a volume changed during the pause takes effect.
    engine::AudioSystem::Current().SetMasterVolume(StoredSoundVolume());
    engine::Time::SetScale(1.0f);
    SetActive(pauseScreen, false);
}

void GamePlayScript::Restart() {
    SetActive(loading, true);
    // Pause or a failure may have left the scale at 0, which would otherwise carry over into the
    // loaded scene; Home does the same.
    engine::Time::SetScale(1.0f);
    engine::Runtime::Current().scenes.LoadAsync(VehicleSelection::CurrentEnvName, engine::LoadMode::Single);
}

void GamePlayScript::Home() {
    SetActive(loading, true);
    engine::Time::SetScale(1.0f);
    engine::Runtime::Current().scenes.LoadAsync("_MainMenu", engine::LoadMode::Single);
}

void GamePlayScript::ShowRateScreen() { SetActive(rateScreen, true); }

void GamePlayScript::Rate() {
    engine::Links::Open(GameConstants::_RateUs);
    SetActive(rateScreen, false);
}

void GamePlayScript::NotNow() { SetActive(rateScreen, false); }

// Showing this set hides the kit buttons, while HideGPButtons hides both.
void GamePlayScript::ShowGPButtons() {
    SetActive(gpButtons, true);
    SetActive(kitButtons, false);
}

void GamePlayScript::HideGPButtons() {
    SetActive(gpButtons, false);
    SetActive(kitButtons, false);
}

void GamePlayScript::ActiveBanner() { AdMob_Nal::ActiveBanner(); }

void GamePlayScript::PlayHorn() {
    if (SoundManager::instance && SoundManager::instance->Horn) SoundManager::instance->Horn->Play();
}

// A driving test calls this as it begins: off for the beginner test, on for the other two.
void GamePlayScript::ActiveTrafficFun(bool state) { SetActive(TrafficData, state); }

// Enables the controller and nothing more; a vehicle held by an open panel stays held until that
// panel is confirmed.
void GamePlayScript::StartCar() {
    if (SpawnHandler::_carcontroller) SpawnHandler::_carcontroller->SetEnabled(true);
}

}  // namespace game
