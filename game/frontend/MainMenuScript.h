#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// The main menu's header with the coin and XP counts, the navigation between its panels,
// the sound, music and graphics toggles and a direct play operation.
class MainMenuScript : public engine::Behaviour {
public:
    inline static engine::Ref<MainMenuScript> _instance;

    engine::Ref<engine::SceneObject> _MMobject;   // the main menu's own panel
    engine::Ref<engine::SceneObject> _LSSobject;  // the mode screen
    engine::Ref<engine::SceneObject> _COINSobject;  // first child carries the text
    engine::Ref<engine::SceneObject> _XPobject;     // first child carries the text
    engine::Ref<engine::SceneObject> settingsPannel;
    engine::Ref<engine::SceneObject> selectionPannel;
    engine::Ref<engine::SceneObject> storePannel;
    engine::Ref<engine::SceneObject> watchVideoStore;
    engine::Ref<engine::SceneObject> exitPannel;
    engine::Ref<engine::SceneObject> headerPannel;
    engine::Ref<engine::SceneObject> soundPannel;    // child 0 the off look, child 1 the on look
    engine::Ref<engine::SceneObject> musicPannel;    // child 0 the off look, child 1 the on look
    engine::Ref<engine::SceneObject> graphicPannel;  // three buttons, children 0 to 2
    int totalCoins = 0;
    int totalXP = 0;
    bool inLevelSelection = false;
    bool isMM = true;
    bool ists = false;

    // Refreshes the header from the stored "Coins" and "Total_XP".
    void InitializeCoins();
    void WatchVideoStore();
    void CarSelection();
    void Settings();
    void OpenStore();
    void CloseSettings();
    void PlayLevelSelection();
    // Back: from a sub-screen to the menu, from the watch-video store to the vehicles, else the exit dialog.
    void BacktoMM();
    void OnExit(bool isQuit);

    void SoundOn(engine::SceneObject& button);
    void SoundOff(engine::SceneObject& button);
    void MusicOn(engine::SceneObject& button);
    void MusicOff(engine::SceneObject& button);
    // Stores "GraphicVal" = choice and applies it.
    void GraphicSettingButton(int choice);
    void InitializeSounds();
    void InitializeGraphicSettings();

    void MoreApps();
    void RateUs();
    void PrivacyPolicy();
    // Stores "SelectedLevel" = i and loads the ride through the loading scene.
    void PlayLevel(int i);

    void Start() override;
};

}  // namespace game
