/*
 * Handles a menu built from panels that button handlers show and hide. The handlers also set
 * `isMM` and `ists`, which BacktoMM reads to choose where Back leads, so a handler that opens a
 * screen must leave them matching what is on display. Sound, music and graphics choices live in
 * the preference store: their handlers write them, and the Initialize methods read them back to
 * set the looks. Start publishes the instance and fills the header counters. Panels are switched
 * through Show, so an unset reference costs a log line and the rest of the handler still runs.
 */
#include "game/frontend/MainMenuScript.h"

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Quality.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuSupport.h"
#include "game/persistence/DatabaseManager.h"
#include "game/ride/GameConstants.h"
#include "game/sound/SoundManager.h"
#include "packages/loading_screen/LoadingScreen.h"

namespace game {

namespace {

constexpr std::string_view kName = "MainMenuScript";

using engine::Ref;
using engine::SceneObject;

// Supplies this class's name as the owner, so an unset panel is logged as, for example,
// "MainMenuScript.storePannel".
void Show(const Ref<SceneObject>& object, bool shown, std::string_view field) {
    menu::SetShown(object, shown, kName, field);
}

// The text on the first child of a header counter.
void ShowCount(const Ref<SceneObject>& counter, int value, std::string_view field) {
    // The reference is tested before ChildCount is called on it, so an unset counter and one
    // without children both stop here and are reported under the same name.
    if (!menu::Present(counter && counter->transform.ChildCount() > 0, kName, field)) return;
    if (auto* text = counter->transform.Child(0).Object().GetComponentInChildren<engine::Text>(true))
        text->text = std::to_string(value);
}

// Child 0 is the toggle's off look, child 1 its on look.
void ShowToggle(SceneObject& toggle, bool on) {
    // Both looks must exist before Child(1) is reached. The report uses the toggle's own name
    // because the click handlers pass in a button, not a named field.
    if (toggle.transform.ChildCount() < 2) {
        menu::Present(false, kName, toggle.Name() + " looks");
        return;
    }
    toggle.transform.Child(0).Object().SetActive(!on);
    toggle.transform.Child(1).Object().SetActive(on);
}

// A key that was never stored reads as 1, so the toggle shows as on. A stored value other than 0
// or 1 leaves both looks as they were.
void InitializeToggle(const Ref<SceneObject>& toggle, std::string_view key, std::string_view field) {
    if (!menu::Present(static_cast<bool>(toggle), kName, field)) return;
    const int value = engine::Prefs().GetInt(key, 1);
    if (value == 0 || value == 1) ShowToggle(*toggle, value == 1);
}

}  // namespace

void MainMenuScript::Start() {
    engine::Time::SetScale(1.0f);
    _instance = this;
    InitializeCoins();
}

void MainMenuScript::InitializeCoins() {
    Show(_COINSobject, true, "_COINSobject");
    Show(_XPobject, true, "_XPobject");
    engine::PreferenceStore& prefs = engine::Prefs();
    // The manager's coins only serve as the default for a missing "Coins" key: with 500 in the
    // manager and no key the header shows 500, with a stored 120 it shows 120. Without a manager
    // the default is 0.
    const int balance = DatabaseManager::instance ? DatabaseManager::instance->coins : 0;
    totalCoins = prefs.GetInt("Coins", balance);
    // No XP earned yet is 0 XP, as the ride shows it (not the coin balance).
    totalXP = prefs.GetInt("Total_XP", 0);
    ShowCount(_COINSobject, totalCoins, "_COINSobject");
    ShowCount(_XPobject, totalXP, "_XPobject");
}

void MainMenuScript::CarSelection() {
    isMM = false;
    Show(selectionPannel, true, "selectionPannel");
}

void MainMenuScript::Settings() {
    Show(headerPannel, false, "headerPannel");
    // The toggles and graphics buttons are brought in line with the stored values before the panel
    // is shown, so it opens with the right looks.
    InitializeSounds();
    InitializeGraphicSettings();
    isMM = false;
    Show(settingsPannel, true, "settingsPannel");
    Show(headerPannel, true, "headerPannel");
}

void MainMenuScript::OpenStore() {
    Show(headerPannel, false, "headerPannel");
    isMM = false;
    Show(storePannel, true, "storePannel");
    Show(headerPannel, true, "headerPannel");
}

void MainMenuScript::CloseSettings() { Show(settingsPannel, false, "settingsPannel"); }

// Setting `isMM` together with `ists` makes the next BacktoMM pass over its first branch and take
// the `ists` one, which leads back to selectionPannel instead of the main menu.
void MainMenuScript::WatchVideoStore() {
    isMM = true;
    ists = true;
    Show(watchVideoStore, true, "watchVideoStore");
}

void MainMenuScript::PlayLevelSelection() {
    Show(headerPannel, false, "headerPannel");
    isMM = false;
    inLevelSelection = true;
    Show(_MMobject, false, "_MMobject");
    Show(_LSSobject, true, "_LSSobject");
    Show(headerPannel, true, "headerPannel");
}

// The flags are tested in a fixed order: `isMM` false means a sub-screen is open, then `ists`
// means the watch-video store, and otherwise the menu itself is showing. After WatchVideoStore,
// the first Back shows selectionPannel, the second the main menu and the third the exit dialog.
// Every branch ends with the header shown.
void MainMenuScript::BacktoMM() {
    Show(headerPannel, false, "headerPannel");
    if (!isMM) {
        engine::Log::Info(kName, "!isMM========");
        inLevelSelection = false;
        Show(_LSSobject, false, "_LSSobject");
        Show(_MMobject, true, "_MMobject");
        Show(settingsPannel, false, "settingsPannel");
        Show(selectionPannel, false, "selectionPannel");
        Show(storePannel, false, "storePannel");
        Show(watchVideoStore, false, "watchVideoStore");
        isMM = true;
    } else if (ists) {
        engine::Log::Info(kName, "ists========");
        inLevelSelection = false;
        Show(_LSSobject, false, "_LSSobject");
        Show(_MMobject, false, "_MMobject");
        Show(settingsPannel, false, "settingsPannel");
        Show(storePannel, false, "storePannel");
        Show(watchVideoStore, false, "watchVideoStore");
        Show(selectionPannel, true, "selectionPannel");
        // The selection panel is a sub-screen, so `isMM` goes back to false; if it stayed true,
        // with `ists` cleared, the next Back would open the exit dialog instead of the main menu.
        isMM = false;
        ists = false;
    } else {
        Show(exitPannel, true, "exitPannel");
    }
    Show(headerPannel, true, "headerPannel");
}

void MainMenuScript::OnExit(bool isQuit) {
    if (isQuit) menu::QuitApplication();
    else Show(exitPannel, false, "exitPannel");
}

// A sound toggle that only changed its look would say "off" while the game kept playing, so
// the sound manager mutes by the stored toggles as well.
static void SetToggle(SceneObject& button, std::string_view key, bool on) {
    ShowToggle(button, on);
    // The value has to be stored before ApplyMuteSettings runs, because the muting goes by the
    // stored toggles; in the other order it would apply the previous choice.
    engine::Prefs().SetInt(key, on ? 1 : 0);
    if (SoundManager::instance) SoundManager::instance->ApplyMuteSettings();
}

void MainMenuScript::SoundOn(SceneObject& button) { SetToggle(button, "SoundVal", true); }
void MainMenuScript::SoundOff(SceneObject& button) { SetToggle(button, "SoundVal", false); }
void MainMenuScript::MusicOn(SceneObject& button) { SetToggle(button, "MusicVal", true); }
void MainMenuScript::MusicOff(SceneObject& button) { SetToggle(button, "MusicVal", false); }

void MainMenuScript::InitializeSounds() {
    InitializeToggle(soundPannel, "SoundVal", "soundPannel");
    InitializeToggle(musicPannel, "MusicVal", "musicPannel");
}

void MainMenuScript::GraphicSettingButton(int choice) {
    engine::Prefs().SetInt("GraphicVal", choice);
    InitializeGraphicSettings();
}

void MainMenuScript::InitializeGraphicSettings() {
    const int choice = engine::Prefs().GetInt("GraphicVal", 1);
    // Anything other than 0 or 1, negative values included, counts as the third choice. A stored 7
    // gives `chosen` 2, which disables button 2, enables buttons 0 and 1 and sets quality level 5.
    const int chosen = choice == 0 ? 0 : (choice == 1 ? 1 : 2);
    if (menu::Present(graphicPannel && graphicPannel->transform.ChildCount() >= 3, kName, "graphicPannel")) {
        for (int i = 0; i < 3; ++i) {
            if (auto* button = graphicPannel->transform.Child(i).Object().GetComponent<engine::Button>())
                button->interactable = i != chosen;
        }
    }
    // The three choices map to levels 3, 4 and 5. The level is set even when the buttons are
    // missing, since only their look depends on graphicPannel.
    engine::Quality::SetLevel(3 + chosen);
}

void MainMenuScript::MoreApps() { menu::OpenLink(GameConstants::_MoreApps); }
void MainMenuScript::RateUs() { menu::OpenLink(GameConstants::_RateUs); }
void MainMenuScript::PrivacyPolicy() { menu::OpenLink(GameConstants::_PrivacyPolicy); }

void MainMenuScript::PlayLevel(int i) {
    // The level number is stored before the load begins, so it is already in the preferences when
    // the new scene starts.
    engine::Prefs().SetInt("SelectedLevel", i);
    packages::loading_screen::LoadingScreen::LoadScene("_GamePlay", false, "LoadScreen");
}

}  // namespace game
