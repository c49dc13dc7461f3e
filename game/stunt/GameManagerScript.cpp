/*
 * Runs a stunt level up to the scene load that leaves it. OnCreate publishes the instance that the
 * vehicle's script calls, Start resets the clock and flags, and Update counts down until time runs
 * out or the level ends. Both endings set GameComplete, which stops the clock, and leave their
 * panels to delayed callbacks. Rewarded videos are requested through AskForVideo and pay out
 * through the two StuntVideoRewards overrides. Stored values pass through small helpers that
 * prefer DatabaseManager and fall back to the preference store.
 */
#include "game/stunt/GameManagerScript.h"

#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdMob_Nal.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardKind.h"
#include "game/ads/RewardedAdsController.h"
#include "game/frontend/MenuSupport.h"
#include "game/persistence/DatabaseManager.h"
#include "game/ride/GameConstants.h"
#include "game/sound/SoundManager.h"
#include "game/vehicle/VehicleManagerScript.h"
#include "game/vehicle/VehicleNitro1.h"
#include "packages/analytics/Analytics.h"
#include "packages/scene_loader/SceneLoader.h"

namespace game {
namespace {

constexpr const char* kOwner = "GameManagerScript";

// The stored values through the persistent accessor, or the store itself when the level
// runs without it (a stunt scene opened on its own).
int StoredCurrentLevel() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetCurrentLevel();
    return engine::Prefs().GetInt("CurrentLevel", 0);
}
void StoreCurrentLevel(int level) {
    if (DatabaseManager::instance) DatabaseManager::instance->SetCurrentLevel(level);
    else engine::Prefs().SetInt("CurrentLevel", level);
}
float StoredSoundVolume() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetSoundVolume();
    return engine::Prefs().GetFloat("SoundVol", 0.0f);
}
void AddCoins(int amount) {
    if (DatabaseManager::instance) {
        DatabaseManager::instance->AddCoins(amount);
        return;
    }
    engine::PreferenceStore& prefs = engine::Prefs();
    // The sum saturates, so a balance at the integer limit stays there instead of wrapping round.
    prefs.SetInt("Coins", menu::SaturatingAdd(prefs.GetInt("Coins", 0), amount));
}

std::string ProgressionText() { return "Mode Stunt Level  " + std::to_string(StoredCurrentLevel()); }

void SetText(const engine::Ref<engine::Text>& text, std::string value, const char* field) {
    if (menu::Present(static_cast<bool>(text), kOwner, field)) text->text = std::move(value);
}

void StuntMusic(bool play) {
    if (!SoundManager::instance || !SoundManager::instance->stuntmodeSound) return;
    if (play) SoundManager::instance->stuntmodeSound->Play();
    else SoundManager::instance->stuntmodeSound->Stop();
}

void HideVehicle() {
    if (VehicleManagerScript::SelectedCar) VehicleManagerScript::SelectedCar->SetActive(false);
}

}  // namespace

// Fractions are dropped: 65.9 gives s = 65 and rest = 5, shown as "1 : 05".
std::string GameManagerScript::ClockText(float seconds) {
    // The last frame may take the clock below 0; it shows 0 : 00 rather than a negative time.
    const int s = seconds > 0.0f ? static_cast<int>(seconds) : 0;
    const int rest = s % 60;
    return std::to_string(s / 60) + (rest < 10 ? " : 0" : " : ") + std::to_string(rest);
}

void GameManagerScript::OnCreate() {
    instance = this;
    StuntVideoRewards::instance = this;
    // Pausing sets both the time scale and the master volume to 0. Both belong to the engine, not
    // to the scene, so a new level sets them again.
    engine::Time::SetScale(1.0f);
    menu::SetShown(StartPoint, true, kOwner, "StartPoint");
    engine::AudioSystem::Current().SetMasterVolume(StoredSoundVolume());
    packages::analytics::Analytics::Initialize();
}

void GameManagerScript::Start() {
    if (SoundManager::instance) {
        SoundManager::instance->stopAllbgSounds();
        // The menu's music would play on under the level's.
        if (SoundManager::instance->mainMenuSound) SoundManager::instance->mainMenuSound->Stop();
        StuntMusic(true);
    }
    // The two flags and the clock are static and outlive the controller, so without this a
    // reloaded level would begin with the last one's values.
    GameStart = false;
    GameComplete = false;
    currentLevel = StoredCurrentLevel();
    currentTime = kLevelSeconds;
    isRevive = false;
    packages::analytics::Analytics::NewProgressionEvent(packages::analytics::ProgressionStatus::Start,
                                                        ProgressionText());
}

void GameManagerScript::Update() {
    if (!GameStart || GameComplete) return;
    if (currentTime > 0.0f) {
        currentTime -= engine::Time::DeltaTime();
        SetText(TimeText, ClockText(currentTime), "TimeText");
        return;
    }
    ShowGameOver();
    GameComplete = true;
}

void GameManagerScript::ShowGameOver() {
    StuntMusic(false);
    if (SoundManager::instance) SoundManager::instance->PlaySfx(SoundManager::instance->levelfailedClip);
    menu::SetShown(faildimage, true, kOwner, "faildimage");
    GameComplete = true;
    menu::SetShown(Controls, false, kOwner, "Controls");
    // The two delays add up: faildimage is already showing, and 1 s + 2 s later FailedPanel takes
    // its place.
    Invoke(
        [this] {
            Invoke(
                [this] {
                    menu::SetShown(faildimage, false, kOwner, "faildimage");
                    menu::SetShown(FailedPanel, true, kOwner, "FailedPanel");
                },
                2.0f, "FailedPanel");
        },
        1.0f, "FailedPanel");
    packages::analytics::Analytics::NewProgressionEvent(packages::analytics::ProgressionStatus::Fail, ProgressionText());
    HideVehicle();
    AdMob_Nal::DestroyBanner();
}

void GameManagerScript::ShowGameComplete() {
    menu::SetShown(Controls, false, kOwner, "Controls");
    if (SoundManager::instance) {
        StuntMusic(false);
        SoundManager::instance->PlaySfx(SoundManager::instance->levelCompleteClip);
    }
    GameComplete = true;
    // The image comes 3 s after the finish and the panel 1.5 s after that, at 4.5 s. The vehicle
    // stays visible until then, while the coins below are paid at once.
    Invoke(
        [this] {
            menu::SetShown(completeimage, true, kOwner, "completeimage");
            Invoke(
                [this] {
                    menu::SetShown(CompletePanel, true, kOwner, "CompletePanel");
                    menu::SetShown(completeimage, false, kOwner, "completeimage");
                    HideVehicle();
                },
                1.5f, "CompletePanel");
        },
        3.0f, "CompletePanel");

    engine::PreferenceStore& prefs = engine::Prefs();
    totalLevels = prefs.GetInt(kLevelsKey, 1);
    SetText(completeCoinsText, std::to_string(coinsCount), "completeCoinsText");
    SetText(completeRewardText, std::to_string(kLevelReward), "completeRewardText");
    // Seven pick-ups make coinsCount 70 and totalCoins 2070. The sum is kept in the field because
    // DoubleCashReward pays it a second time.
    totalCoins = menu::SaturatingAdd(coinsCount, kLevelReward);
    SetText(completeTotalCoinsText, std::to_string(totalCoins), "completeTotalCoinsText");
    AddCoins(totalCoins);
    // Finishing a level opens another only if it is the newest open one. With totalLevelCount 10,
    // finishing level 3 while totalLevels is 3 stores 4; replaying level 2 then changes nothing,
    // and neither does finishing level 10.
    if (currentLevel == totalLevels && currentLevel != totalLevelCount) {
        ++totalLevels;
        prefs.SetInt(kLevelsKey, totalLevels);
    }
    packages::analytics::Analytics::NewProgressionEvent(packages::analytics::ProgressionStatus::Complete,
                                                        ProgressionText());
    AdMob_Nal::DestroyBanner();
}

void GameManagerScript::CoinsPick() {
    coinsCount = menu::SaturatingAdd(coinsCount, 10);
    SetText(coinsPickText, std::to_string(coinsCount), "coinsPickText");
}

void GameManagerScript::PassengerPickFun() { StartRoutine(ShowFor(passengerPickpanel, 1.0f, "passengerPickpanel")); }

void GameManagerScript::Fading() { StartRoutine(ShowFor(FadePanel, 1.5f, "FadePanel")); }

// The panel is taken by value so that the coroutine holds its own reference across the wait. The
// field name is a bare pointer, so its text must outlive the wait; the callers pass literals.
engine::Routine GameManagerScript::ShowFor(engine::Ref<engine::SceneObject> panel, float seconds, const char* field) {
    menu::SetShown(panel, true, kOwner, field);
    co_await engine::WaitSeconds(seconds);
    menu::SetShown(panel, false, kOwner, field);
}

void GameManagerScript::ActiveVideoPanel() {
    menu::SetShown(ResetVideoPanel, true, kOwner, "ResetVideoPanel");
    StartRoutine(VideoCountdown());
}

// There is a wait after each number, 0 included, so six waits pass before the decision: 6 s with
// countWait at its default of 1 s.
engine::Routine GameManagerScript::VideoCountdown() {
    for (int n = 5; n >= 0; --n) {
        SetText(VideoCountText, std::to_string(n), "VideoCountText");
        co_await countWait;
    }
    menu::SetShown(ResetVideoPanel, false, kOwner, "ResetVideoPanel");
    // A reward that arrived during the countdown has set isRevive by now, and the level goes on.
    if (!isRevive) ShowGameOver();
}

void GameManagerScript::AskForVideo(int kind) {
    // The kind is set before asking: the reward must find it whenever the video ends.
    Data_Nal::AdType = kind;
    if (!RewardedAdsController::Instance) {
        engine::Log::Error("Ads", "no rewarded-video controller for reward kind " + std::to_string(kind));
        return;
    }
    RewardedAdsController::Instance->ShowRewardedAd();
}

void GameManagerScript::WatchVideoToReset() { AskForVideo(ToAdType(RewardKind::StuntRevive)); }

// Setting isRevive keeps a running VideoCountdown from failing the level. The plane that FallOff
// hid is shown again only after the vehicle has been reset, ready to catch the next fall.
void GameManagerScript::ResetVehicleOnVideoWatched() {
    isRevive = true;
    menu::SetShown(ResetVideoPanel, false, kOwner, "ResetVideoPanel");
    if (menu::Present(static_cast<bool>(VehicleManagerScript::instance), kOwner, "VehicleManagerScript.instance"))
        VehicleManagerScript::instance->ResetVehicle();
    menu::SetShown(FinishPlane, true, kOwner, "FinishPlane");
}

void GameManagerScript::WatchVideoToDoubleCoins() { AskForVideo(ToAdType(RewardKind::StuntCashDouble)); }

// Relies on ShowGameComplete having set totalCoins and paid it once. With 2070 the text shows
// 4140, while only another 2070 is added to the balance.
void GameManagerScript::DoubleCashReward() {
    if (menu::Present(static_cast<bool>(doubleCoinsButton), kOwner, "doubleCoinsButton"))
        doubleCoinsButton->interactable = false;
    // The total shows what the level paid in all: its coins twice.
    SetText(completeTotalCoinsText, std::to_string(menu::SaturatingAdd(totalCoins, totalCoins)), "completeTotalCoinsText");
    AddCoins(totalCoins);
}

void GameManagerScript::NosClick(bool nosStatus) {
    if (!menu::Present(static_cast<bool>(vehicleNitro), kOwner, "vehicleNitro")) return;
    if (nosStatus) vehicleNitro->NitroButtonClickedDown1();
    else vehicleNitro->NitroButtonClickedUp1();
}

void GameManagerScript::pausebuttonclicked() {
    StuntMusic(false);
    menu::SetShown(PauseDialouge, true, kOwner, "PauseDialouge");
    engine::Time::SetScale(0.0f);
    // StuntMusic stops just one source; the master volume silences the remaining sounds as well.
    engine::AudioSystem::Current().SetMasterVolume(0.0f);
    AdMob_Nal::HideBanner();
}

void GameManagerScript::ResumeGame() {
    StuntMusic(true);
    // The volume is read from the store again, since pausing overwrote it without keeping the old
    // value.
    engine::AudioSystem::Current().SetMasterVolume(StoredSoundVolume());
    engine::Time::SetScale(1.0f);
}

// The load is requested before the wait, so the zero wait does not hold it back. The scene name is
// taken by value so that the coroutine owns its copy.
engine::Routine GameManagerScript::LoadAfter(std::string scene) {
    packages::scene_loader::SceneLoader::LoadScene(scene);
    co_await engine::WaitSeconds(0.0f);
}

void GameManagerScript::NextClicked() {
    if (currentLevel == totalLevelCount) {
        engine::Log::Info("stunt", "Level Complete...");
        StartRoutine(LoadAfter("_MainMenu"));
        return;
    }
    ++currentLevel;
    // Stored before the load, because the next level's Start takes its number from the store: 4
    // becomes 5 here and is read back as 5.
    StoreCurrentLevel(currentLevel);
    engine::Log::Info("stunt", "Level Continue...");
    StartRoutine(LoadAfter("StuntLevel"));
}

void GameManagerScript::RestartClicked() {
    // A pause may have left the scale at 0, and that would outlast the scene change; HomeClicked
    // resets it for the same reason.
    engine::Time::SetScale(1.0f);
    StartRoutine(LoadAfter("StuntLevel"));
}

void GameManagerScript::HomeClicked() {
    engine::Time::SetScale(1.0f);
    StartRoutine(LoadAfter("_MainMenu"));
}

void GameManagerScript::LikeClicked() {
    menu::OpenLink(GameConstants::_RateUs);
    engine::Prefs().SetInt(kRatedKey, 1);
    menu::SetShown(RateusPanel, false, kOwner, "RateusPanel");
}

}  // namespace game
