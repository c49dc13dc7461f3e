/*
 * Runs the main menu: start-up state, coin display, daily rewards, the privacy choice and the
 * menu's panels. Coins and the slider volume come from DatabaseManager when it exists and from the
 * preference store otherwise. While enabled, the menu listens for daily-reward claims; a claim for
 * days 1 to 6 pays coins and keeps the sum in coinsToAdd, which DoubleDailyReward pays again.
 * Showing the video and paying the extra coins are separate calls.
 */
#include "game/frontend/MainMenu.h"

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Links.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/PulseAnimation.h"
#include "engine/ui/Text.h"
#include "game/ads/AdMob_Nal.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardedAdsController.h"
#include "game/frontend/MenuSupport.h"
#include "game/frontend/VehicleSelection.h"
#include "game/persistence/DatabaseManager.h"
#include "game/ride/GameConstants.h"
#include "game/sound/SoundManager.h"
#include "packages/daily_rewards/DailyRewards.h"

namespace game {

namespace {

constexpr std::string_view kName = "MainMenu";
constexpr int kDoubleDailyRewardKind = 9;
constexpr int kDay7Vehicle = 3;
// Coins of days 1 to 6; day 7 unlocks a vehicle instead.
constexpr int kDailyCoins[] = {1000, 2000, 3000, 5000, 12000, 15000};

int StoredCoins() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetCoins();
    return engine::Prefs().GetInt("Coins", 0);
}

float StoredSoundVolume() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetSoundVolume();
    return engine::Prefs().GetFloat("SoundVol", 0.0f);
}

void SetMasterVolume(float volume) { engine::Runtime::Current().System<engine::AudioSystem>().SetMasterVolume(volume); }

}  // namespace

void MainMenu::OnCreate() { instance = this; }

void MainMenu::OnEnable() {
    // The event is static and not owned by the menu, so the handle is kept for OnDisable to remove
    // the listener. Pairing the two keeps one claim from being paid twice after the menu is
    // re-enabled.
    claimListener_ = packages::daily_rewards::DailyRewards::onClaimPrize.AddListener(
        [self = engine::Ref<MainMenu>(this)](int day) {
            // The listener holds a Ref and tests it at each call, so a claim that arrives once the
            // menu is gone does nothing.
            if (self) self->OnClaimPrizeDailyRewards(day);
        });
}

void MainMenu::OnDisable() {
    packages::daily_rewards::DailyRewards::onClaimPrize.RemoveListener(claimListener_);
    claimListener_ = 0;
}

void MainMenu::Start() {
    engine::PreferenceStore& prefs = engine::Prefs();
    SetMasterVolume(StoredSoundVolume());
    // The time scale is global, so whatever was set before the menu came up is replaced by normal
    // speed.
    engine::Time::SetScale(1.0f);
    menu::SetShown(policyPanel, !prefs.HasKey("PrivacyPolicy"), kName, "policyPanel");
    // Seeded before the volume is read further down: with nothing stored, that read would fall
    // back to 0.0 and the menu would be silent.
    if (!prefs.HasKey("Sound")) prefs.SetFloat("Sound", 1.0f);
    if (!prefs.HasKey("Controls")) prefs.SetInt("Controls", 0);
    ShowCoins();
    // The main menu's own volume replaces the stored slider volume set above.
    SetMasterVolume(prefs.GetFloat("Sound", 0.0f));
    if (SoundManager* sound = SoundManager::instance.Get()) {
        sound->stopAllbgSounds();
        if (sound->mainMenuSound) sound->mainMenuSound->Play();
    }
    AdMob_Nal::DestroyBanner();
    menu::KeepScreenAwake();
}

// Polled every frame, so a balance changed elsewhere shows up without a notification.
void MainMenu::Update() { ShowCoins(); }

void MainMenu::ShowCoins() {
    if (menu::Present(static_cast<bool>(coinsText), kName, "coinsText")) coinsText->text = std::to_string(StoredCoins());
}

void MainMenu::ShowPrivacyDial() { menu::SetShown(policyPanel, true, kName, "policyPanel"); }

void MainMenu::AcceptPolicy() {
    menu::SetShown(policyPanel, false, kName, "policyPanel");
    // Start tests whether the key exists, not its value, so storing it is what keeps the panel
    // closed at later starts.
    engine::Prefs().SetInt("PrivacyPolicy", 1);
}

// Stores nothing, so the policy panel comes up again at the next start.
void MainMenu::DeclinePolicy() { menu::QuitApplication(); }

void MainMenu::PrivacyPolicyLink() { menu::OpenLink(GameConstants::_PrivacyPolicy); }

void MainMenu::OnClaimPrizeDailyRewards(int day) {
    engine::Log::Info("MainMenu", "Day.... : " + std::to_string(day));
    if (day >= 1 && day <= 6) {
        // Days count from 1 and the array from 0: day 3 takes kDailyCoins[2], 3000 coins. A day
        // outside 1 to 7 is logged and has no other effect.
        const int reward = kDailyCoins[day - 1];
        if (menu::Present(static_cast<bool>(DatabaseManager::instance), kName, "DatabaseManager"))
            DatabaseManager::instance->AddCoins(reward);
        ShowCoins();
        coinsToAdd = reward;
    } else if (day == 7) {
        // Without the vehicle screen there is nobody to unlock it; it stays locked.
        if (VehicleSelection::instance) VehicleSelection::instance->UnlockCurrentVehicle(kDay7Vehicle);
        // Day 7 pays no coins and leaves coinsToAdd as it was, so doubling is switched off: the
        // pulse stops and the button no longer reacts.
        if (menu::Present(static_cast<bool>(doubleRewardBtn), kName, "doubleRewardBtn")) {
            if (auto* pulse = doubleRewardBtn->GetComponent<engine::PulseAnimation>()) pulse->SetEnabled(false);
            doubleRewardBtn->interactable = false;
        }
    }
}

void MainMenu::WatchVideoToDoubleReward() {
    // Must be set before ShowRewardedAd, which takes no argument to say what the ad is for.
    Data_Nal::AdType = kDoubleDailyRewardKind;
    if (menu::Present(static_cast<bool>(RewardedAdsController::Instance), kName, "RewardedAdsController"))
        RewardedAdsController::Instance->ShowRewardedAd();
}

// Pays the claimed sum a second time: after day 5, which paid 12000 coins, another 12000 make
// 24000 in all.
void MainMenu::DoubleDailyReward() {
    if (menu::Present(static_cast<bool>(DatabaseManager::instance), kName, "DatabaseManager"))
        DatabaseManager::instance->AddCoins(coinsToAdd);
    ShowCoins();
}

void MainMenu::SelectMode(int i) {
    if (menu::Present(static_cast<bool>(DatabaseManager::instance), kName, "DatabaseManager"))
        DatabaseManager::instance->SetCurrentMode(i);
}

// This handler and the next two give the click sound alone; they switch no panel.
void MainMenu::Play() { PlayButtonSound(); }
void MainMenu::OpenBikesPanel() { PlayButtonSound(); }
void MainMenu::BackFromModeSelection() { PlayButtonSound(); }
void MainMenu::PlayButtonSound() { menu::PlayClick(); }

void MainMenu::OpenStore() { menu::SetShown(storePanel, true, kName, "storePanel"); }

void MainMenu::OpenSettings() {
    menu::SetShown(settingsPanel, true, kName, "settingsPanel");
    PlayButtonSound();
}

void MainMenu::CloseSettings() {
    menu::SetShown(settingsPanel, false, kName, "settingsPanel");
    PlayButtonSound();
}

// Quit just opens the question; the application is closed from QuitYes.
void MainMenu::Quit() { menu::SetShown(quitPanel, true, kName, "quitPanel"); }
void MainMenu::QuitYes() { menu::QuitApplication(); }
void MainMenu::QuitNo() { menu::SetShown(quitPanel, false, kName, "quitPanel"); }

void MainMenu::RateUs() {
    menu::OpenLink(GameConstants::_RateUs);
    PlayButtonSound();
}

void MainMenu::MoreGame() {
    // The address is a field of DatabaseManager, so without that object no link opens, but the
    // click still sounds.
    if (menu::Present(static_cast<bool>(DatabaseManager::instance), kName, "DatabaseManager"))
        menu::OpenLink(DatabaseManager::instance->moreGamesURL);
    PlayButtonSound();
}

}  // namespace game
