#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class SceneObject;
class Text;
}  // namespace engine

namespace game {

// The main menu's consent, daily rewards, quit dialog, links, store and settings panels,
// the ride mode and a coin counter that follows the stored balance every frame.
class MainMenu : public engine::Behaviour {
public:
    inline static engine::Ref<MainMenu> instance;

    engine::Ref<engine::SceneObject> policyPanel;
    engine::Ref<engine::SceneObject> storePanel;
    engine::Ref<engine::SceneObject> settingsPanel;
    engine::Ref<engine::SceneObject> quitPanel;
    engine::Ref<engine::Text> coinsText;  // other screens write into it too
    engine::Ref<engine::Button> doubleRewardBtn;
    int coinsToAdd = 0;  // coins of the last daily reward

    void ShowPrivacyDial();
    // Hides the dialog and stores "PrivacyPolicy" = 1.
    void AcceptPolicy();
    // Quits the application.
    void DeclinePolicy();
    void PrivacyPolicyLink();

    // The daily-rewards package's claim event: days 1 to 6 pay coins, day 7 unlocks taxi 3.
    void OnClaimPrizeDailyRewards(int day);
    // Asks for the video (reward kind 9) that pays the last daily reward again.
    void WatchVideoToDoubleReward();
    // The video's reward: coinsToAdd once more.
    void DoubleDailyReward();

    // Stores the ride mode "Mode" (0 free ride, 1 career).
    void SelectMode(int i);
    void Play();
    void OpenBikesPanel();
    void BackFromModeSelection();
    void PlayButtonSound();
    void OpenStore();
    void OpenSettings();
    void CloseSettings();
    void Quit();
    void QuitYes();
    void QuitNo();
    void RateUs();
    void MoreGame();

    void Start() override;
    void Update() override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowCoins();
    std::uint32_t claimListener_ = 0;
};

}  // namespace game
